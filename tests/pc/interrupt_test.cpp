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
    test::FakePcOptions options;
    options.ports[0] = false;
    options.ports[3] = true;
    test::FakePc fake(options);
    pc::outb(0x2E0 + 3, 0x83);
    pc::outb(0x2E0 + 0, 0x01);
    pc::outb(0x2E0 + 1, 0x00);
    EXPECT_TRUE(fake.line(4).divisor_history().empty());
    pc::outb(0x2E0 + 3, 0x03);
    EXPECT_EQ(fake.line(4).divisor_history(), (std::vector<uint16_t>{1}));
    EXPECT_EQ(pc::peek_word(0x40, 6), 0x2E0);
    EXPECT_EQ(pc::peek_word(0x40, 0), 0);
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
