// The UART, the interrupt controller and the vector table together: a byte
// that arrives reaches the installed handler only when every gate is open.
#include <gtest/gtest.h>

#include "pc/pc.h"
#include "support/fake_pc.h"

namespace {

std::vector<uint8_t> g_received;

void record_handler() {
    g_received.push_back(pc::inb(0x3F8));
    pc::outb(0x20, 0x64);
}

struct Gates {
    const char* name;
    uint8_t ier;
    uint8_t mcr;
    uint8_t mask;
    bool cli;
    bool delivered;
};

class InterruptGates : public ::testing::TestWithParam<Gates> {};

TEST_P(InterruptGates, HandlerRunsOncePerByteOnlyWhenAllGatesOpen) {
    const Gates g = GetParam();
    test::FakePc fake;
    g_received.clear();
    pc::set_vector(0x0C, record_handler);
    pc::outb(0x3F8 + 3, 0x03);
    pc::outb(0x3F8 + 4, g.mcr);
    pc::outb(0x3F8 + 1, g.ier);
    pc::outb(0x21, g.mask);
    if (g.cli) pc::disable_interrupts();
    fake.line().inject({0x00, 0xFF, 0x41});
    pc::bios_key_waiting();
    if (g.delivered) {
        EXPECT_EQ(g_received, (std::vector<uint8_t>{0x00, 0xFF, 0x41}));
    } else {
        EXPECT_TRUE(g_received.empty());
        // The byte stays in the UART for a polling reader.
        EXPECT_EQ(pc::inb(0x3F8 + 5) & 0x01, 0x01);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gates, InterruptGates,
    ::testing::Values(Gates{"open", 0x01, 0x0B, 0xEF, false, true},
                      Gates{"ier_off", 0x00, 0x0B, 0xEF, false, false},
                      Gates{"no_out2", 0x01, 0x03, 0xEF, false, false},
                      Gates{"masked", 0x01, 0x0B, 0xFF, false, false},
                      Gates{"cli", 0x01, 0x0B, 0xEF, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Interrupts, MissingEndOfInterruptHoldsTheLine) {
    test::FakePc fake;
    static int calls;
    calls = 0;
    pc::set_vector(0x0C, [] {
        ++calls;
        pc::inb(0x3F8);
    });
    pc::outb(0x3F8 + 4, 0x0B);
    pc::outb(0x3F8 + 1, 0x01);
    pc::outb(0x21, 0xEF);
    fake.line().inject({1, 2, 3});
    pc::bios_key_waiting();
    EXPECT_EQ(calls, 1);
    pc::outb(0x20, 0x64);
    pc::bios_key_waiting();
    EXPECT_EQ(calls, 2);
}

TEST(Interrupts, VectorSavedAndRestoredAsTwoWords) {
    test::FakePc fake;
    const pc::FarPointer before = pc::get_vector(0x0B);
    pc::set_vector(0x0B, record_handler);
    EXPECT_NE(pc::get_vector(0x0B).segment, before.segment);
    pc::write_vector_table(0x0B, before);
    EXPECT_EQ(pc::read_vector_table(0x0B).offset, before.offset);
    EXPECT_EQ(pc::read_vector_table(0x0B).segment, before.segment);
}

TEST(Uart, DivisorReachesTheLineWhenTheLatchCloses) {
    test::FakePc fake(test::with_ports({4}));
    pc::outb(0x2E0 + 3, 0x83);
    pc::outb(0x2E0 + 0, 0x01);
    pc::outb(0x2E0 + 1, 0x00);
    EXPECT_TRUE(fake.line(4).divisor_history().empty());
    pc::outb(0x2E0 + 3, 0x03);
    EXPECT_EQ(fake.line(4).divisor_history(), (std::vector<uint16_t>{1}));
    EXPECT_EQ(pc::peek_word(0x40, 6), 0x2E0);
    EXPECT_EQ(pc::peek_word(0x40, 0), 0);
}

// The registers read back as written; the divisor latch bit turns offsets
// 0 and 1 into the divisor's bytes.
TEST(Uart, RegistersAndTheDivisorLatch) {
    test::FakePc fake;
    pc::outb(0x3F8 + 1, 0x01);
    pc::outb(0x3F8 + 4, 0x0B);
    pc::outb(0x3F8 + 3, 0x83);
    pc::outb(0x3F8 + 0, 0x34);
    pc::outb(0x3F8 + 1, 0x12);
    EXPECT_EQ(pc::inb(0x3F8 + 0), 0x34);
    EXPECT_EQ(pc::inb(0x3F8 + 1), 0x12);
    EXPECT_EQ(pc::inb(0x3F8 + 3), 0x83);
    pc::outb(0x3F8 + 3, 0x03);
    EXPECT_EQ(fake.machine().uart(1).divisor(), 0x1234);
    EXPECT_EQ(pc::inb(0x3F8 + 1), 0x01);  // the interrupt enable again
    EXPECT_EQ(pc::inb(0x3F8 + 3), 0x03);
    EXPECT_EQ(pc::inb(0x3F8 + 4), 0x0B);
    // Nothing of it went out on the line.
    EXPECT_TRUE(fake.line().sent().empty());
}

// Line status bit 0 says a byte waits, until the data register is read;
// bit 5 says the transmitter takes a byte.
TEST(Uart, LineStatusDataReadyAndTransmitterEmpty) {
    test::FakePc fake;
    EXPECT_EQ(pc::inb(0x3F8 + 5) & 0x21, 0x20);
    fake.line().inject({0x7E, 0x00});
    EXPECT_EQ(pc::inb(0x3F8 + 5) & 0x21, 0x21);
    EXPECT_EQ(pc::inb(0x3F8 + 5) & 0x21, 0x21);  // a look takes nothing
    EXPECT_EQ(pc::inb(0x3F8), 0x7E);
    EXPECT_EQ(pc::inb(0x3F8 + 5) & 0x01, 0x01);
    EXPECT_EQ(pc::inb(0x3F8), 0x00);
    EXPECT_EQ(pc::inb(0x3F8 + 5) & 0x21, 0x20);
    fake.line().expect({0x41});
    pc::outb(0x3F8, 0x41);
    EXPECT_EQ(pc::inb(0x3F8 + 5) & 0x20, 0x20);
    EXPECT_EQ(fake.line().unmet(), "");
}

// A port the machine does not have: every register reads 0xFF, writes go
// nowhere, and the BIOS table has 0 for it.
TEST(Uart, AbsentPortsReadAsFFAndAreNotInTheBiosTable) {
    test::FakePc fake(test::with_ports({3}));
    for (uint16_t offset = 0; offset < 8; ++offset) EXPECT_EQ(pc::inb(0x3F8 + offset), 0xFF) << offset;
    pc::outb(0x3F8, 0x41);
    EXPECT_TRUE(fake.line(1).sent().empty());
    EXPECT_EQ(pc::peek_word(0x40, 0), 0);
    EXPECT_EQ(pc::peek_word(0x40, 2), 0);
    EXPECT_EQ(pc::peek_word(0x40, 4), 0x3E8);
    EXPECT_EQ(pc::peek_word(0x40, 6), 0);
}

// A non-specific end of interrupt ends only the highest-priority line in
// service (the lowest number), as the 8259 does; a specific one ends its own.
TEST(Pic, EndOfInterruptSpecificAndNonSpecific) {
    test::FakePc fake(test::with_ports({1, 2}));  // port 2 on line 3, port 1 on line 4
    static int calls[2];
    calls[0] = calls[1] = 0;
    pc::set_vector(0x0C, [] {
        ++calls[0];
        pc::inb(0x3F8);
    });
    pc::set_vector(0x0B, [] {
        ++calls[1];
        pc::inb(0x2F8);
    });
    for (uint16_t base : {uint16_t{0x3F8}, uint16_t{0x2F8}}) {
        pc::outb(base + 4, 0x0B);
        pc::outb(base + 1, 0x01);
    }
    pc::outb(0x21, 0xE7);
    fake.line(1).inject({1, 2});
    fake.line(2).inject({3, 4});
    pc::bios_key_waiting();
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 1);
    EXPECT_EQ(pc::inb(0x20), 0x18);  // lines 3 and 4 in service

    pc::outb(0x20, 0x20);  // ends line 3 only: its next byte comes at once
    EXPECT_EQ(calls[1], 2);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(pc::inb(0x20), 0x18);
    pc::outb(0x20, 0x20);  // line 3 again, with nothing more behind it
    EXPECT_EQ(pc::inb(0x20), 0x10);
    EXPECT_EQ(calls[0], 1);
    pc::outb(0x20, 0x64);  // specific: line 4
    EXPECT_EQ(calls[0], 2);
    EXPECT_EQ(calls[1], 2);
}

TEST(Ticks, CountAtEighteenPointTwoPerSecondAndWrapAtMidnight) {
    test::FakePcOptions options;
    options.time_of_day_us = 86400LL * 1000000 - 20LL * 1000000;
    test::FakePc fake(options);
    const uint32_t t0 = pc::bios_ticks();
    fake.clock().advance(10LL * 1000000);
    EXPECT_EQ(pc::bios_ticks() - t0, 182u);
    fake.clock().advance(10LL * 1000000 - 1000);
    EXPECT_EQ(pc::bios_ticks(), 0x1800AFu);
    fake.clock().advance(2000);
    EXPECT_EQ(pc::bios_ticks(), 0u);
}

}  // namespace
