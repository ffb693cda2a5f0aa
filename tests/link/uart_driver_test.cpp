// The UART driver against the virtual PC: the port table, the interrupt
// line and vector it takes and gives back, the bytes it moves.
#include <gtest/gtest.h>

#include "link/link_settings.h"
#include "link/receive_queue.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "support/fake_pc.h"

namespace {

using test::Bytes;
using test::with_ports;

constexpr uint8_t kPicMaskAtPowerOn = 0xB8;  // lines 3 and 4 masked

// The port number is stored first because uart_open takes its port from the link settings.
void open_port(int port) {
    set_link_port(static_cast<int16_t>(port));
    uart_open();
}

// Lets the machine deliver what has arrived on the line.
void run_interrupts() {
    pc::bios_key_waiting();
}

// Reads until the indices meet, so a comparison with the result also catches surplus bytes.
Bytes drain_queue() {
    Bytes out;
    while (!queue_empty()) out.push_back(static_cast<uint8_t>(queue_get()));
    return out;
}

// Compares both halves of the vector with the far pointer the machine gives for uart_isr, so a
// vector with the right offset in another segment does not count.
bool points_at_handler(pc::Machine& m, uint8_t vector) {
    const pc::FarPointer v = pc::read_vector_table(vector);
    const pc::FarPointer h = m.far_pointer_for(uart_isr);
    return v.offset == h.offset && v.segment == h.segment;
}

struct PortCase {
    int port;
    uint16_t base;
    uint8_t vector;
    uint8_t pic_mask_open;
};

class UartOpen : public ::testing::TestWithParam<PortCase> {};

TEST_P(UartOpen, ProgramsThePortTakesItsLineAndQueuesEachByte) {
    const PortCase c = GetParam();
    test::FakePc fake(with_ports({c.port}));
    // Read before the port is opened, so that the end of the test can tell whether closing put the
    // same vector back.
    const pc::FarPointer before = pc::read_vector_table(c.vector);
    open_port(c.port);

    pc::Uart& uart = fake.machine().uart(c.port);
    EXPECT_EQ(uart_base(), c.base);
    EXPECT_EQ(uart.divisor(), kCommandDivisor);
    // 0x03 means 8 data bits, no parity and one stop bit, with the divisor latch bit (0x80) off so
    // that the data register is reachable again.
    EXPECT_EQ(uart.line_control(), 0x03);
    // 0x0B raises DTR, RTS and OUT2. On a PC, OUT2 connects the UART's interrupt output to the
    // interrupt controller, so without it no received byte would reach the handler.
    EXPECT_EQ(uart.modem_control(), 0x0B);
    EXPECT_EQ(uart.interrupt_enable(), 0x01);
    // The history has a single entry: opening loads the divisor once, with 6, which is 115,200 / 6
    // = 19,200 baud.
    EXPECT_EQ(fake.line(c.port).divisor_history(), (std::vector<uint16_t>{6}));
    EXPECT_EQ(pc::inb(0x21), c.pic_mask_open);
    EXPECT_TRUE(points_at_handler(fake.machine(), c.vector));

    // Each byte is acknowledged with the line's own end-of-interrupt byte,
    // or the second one would never be delivered.
    fake.line(c.port).inject({0x41, 0x00, 0xFF});
    run_interrupts();
    EXPECT_EQ(drain_queue(), (Bytes{0x41, 0x00, 0xFF}));

    uart_close();
    EXPECT_EQ(pc::inb(0x21), kPicMaskAtPowerOn);
    EXPECT_EQ(pc::read_vector_table(c.vector).offset, before.offset);
    EXPECT_EQ(pc::read_vector_table(c.vector).segment, before.segment);
    // The UART no longer asks for its line; its modem lines stay up.
    EXPECT_EQ(uart.interrupt_enable(), 0x00);
    EXPECT_EQ(uart.modem_control(), 0x0B);
}

INSTANTIATE_TEST_SUITE_P(PortTable, UartOpen,
                         ::testing::Values(PortCase{1, 0x3F8, 0x0C, 0xA8}, PortCase{2, 0x2F8, 0x0B, 0xB0},
                                           PortCase{3, 0x3E8, 0x0C, 0xA8}, PortCase{4, 0x2E0, 0x0B, 0xB0}),
                         [](const auto& info) { return "port" + std::to_string(info.param.port); });

// Numbers below, above and at the edges of the range 1 to 4 all fall back to port 1. Each gets a
// new machine, so no state carries over from the previous number.
TEST(UartPortNumber, OutsideTheTableOpensPort1) {
    for (int16_t port : {int16_t{0}, int16_t{5}, int16_t{-1}, int16_t{7}}) {
        test::FakePc fake(with_ports({1}));
        open_port(port);
        EXPECT_EQ(uart_base(), 0x3F8) << port;
        EXPECT_EQ(fake.machine().uart(1).interrupt_enable(), 0x01) << port;
        EXPECT_TRUE(points_at_handler(fake.machine(), 0x0C)) << port;
        uart_close();
    }
}

TEST(UartSwitch, Port3AfterPort1KeepsLine4OpenAndTheHandlerOnVector0C) {
    test::FakePc fake(with_ports({1, 3}));
    open_port(1);
    uart_close();
    set_link_port(3);
    uart_open();
    EXPECT_EQ(pc::inb(0x21), 0xA8);
    EXPECT_TRUE(points_at_handler(fake.machine(), 0x0C));
    EXPECT_EQ(uart_base(), 0x3E8);

    fake.line(3).inject({0x33});
    run_interrupts();
    EXPECT_EQ(drain_queue(), (Bytes{0x33}));
}

TEST(UartSwitch, TheOldPortOnTheSharedLineNoLongerRunsTheHandler) {
    test::FakePc fake(with_ports({1, 3}));
    open_port(1);
    uart_close();
    set_link_port(3);
    uart_open();
    fake.line(1).inject({0x11, 0x12});
    fake.line(3).inject({0x33});
    // Several runs give a stray byte from port 1 more than one chance to show up in the queue.
    for (int i = 0; i < 5; ++i) run_interrupts();
    EXPECT_EQ(drain_queue(), (Bytes{0x33}));
}

TEST(UartSwitch, Port2AfterPort1MasksLine4RestoresVector0CAndOpensLine3) {
    test::FakePc fake(with_ports({1, 2}));
    const pc::FarPointer bios_0c = pc::read_vector_table(0x0C);
    open_port(1);
    uart_close();
    set_link_port(2);
    uart_open();
    EXPECT_EQ(pc::inb(0x21), 0xB0);
    EXPECT_EQ(pc::read_vector_table(0x0C).offset, bios_0c.offset);
    EXPECT_EQ(pc::read_vector_table(0x0C).segment, bios_0c.segment);
    EXPECT_TRUE(points_at_handler(fake.machine(), 0x0B));

    // Bytes on the old port no longer reach the queue.
    fake.line(1).inject({0x11});
    fake.line(2).inject({0x22});
    run_interrupts();
    EXPECT_EQ(drain_queue(), (Bytes{0x22}));
}

// Three bytes are left unread at the close. Opening must set both indices back to 0, or the first
// reads on port 2 would return data from port 1.
TEST(UartSwitch, ReopeningOnAnotherPortDiscardsTheOldQueuedBytes) {
    test::FakePc fake(with_ports({1, 2}));
    open_port(1);
    fake.line(1).inject({1, 2, 3});
    run_interrupts();
    ASSERT_FALSE(queue_empty());
    uart_close();
    set_link_port(2);
    uart_open();
    EXPECT_TRUE(queue_empty());
    EXPECT_EQ(queue_read_index(), 0);
    EXPECT_EQ(queue_write_index(), 0);
    fake.line(2).inject({9});
    run_interrupts();
    EXPECT_EQ(drain_queue(), (Bytes{9}));
}

// Closing an already closed port must do nothing. Restoring the saved vector or mask a second time
// would take the line from whoever claimed it in between.
TEST(UartClose, ASecondCloseLeavesTheLineAndVectorToTheirNewOwner) {
    test::FakePc fake(with_ports({1}));
    open_port(1);
    uart_close();
    // Someone else takes line 4 after the port was given back.
    pc::set_vector(0x0C, [] {});
    const pc::FarPointer other = pc::read_vector_table(0x0C);
    pc::outb(0x21, 0xA8);
    uart_close();
    EXPECT_EQ(pc::read_vector_table(0x0C).offset, other.offset);
    EXPECT_EQ(pc::read_vector_table(0x0C).segment, other.segment);
    EXPECT_EQ(pc::inb(0x21), 0xA8);
}

TEST(LinkBytes, EveryByteValueCrossesUnchangedBothWays) {
    test::FakePc fake;
    open_port(1);
    Bytes all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
    // The expected bytes are set up before sending. The line then reports a wrong byte through
    // mismatch and bytes that never came through unmet, so both are checked.
    fake.line().expect(all);
    for (uint8_t b : all) link_send_byte(b);
    EXPECT_FALSE(fake.line().mismatch()) << fake.line().mismatch_text();
    EXPECT_EQ(fake.line().unmet(), "");

    fake.line().inject(all);
    Bytes received;
    // All 256 bytes are already on the line when reading starts, and they fit in the queue. The
    // range includes 0x00 and 0xFF, which must come through as data and not as a sign that nothing
    // arrived.
    for (size_t i = 0; i < all.size(); ++i) received.push_back(static_cast<uint8_t>(link_receive_byte()));
    EXPECT_EQ(received, all);
}

// The hook counts each wait on the clock. The count must stay at 0 for 300 bytes in a row, so a
// send path that waits on the clock between bytes would fail here.
TEST(LinkBytes, BytesSentBackToBackNeverPutTheMachineToSleep) {
    test::FakePc fake;
    open_port(1);
    int waits = 0;
    fake.clock().on_wait = [&] { ++waits; };
    Bytes data(300, 0x55);
    fake.line().expect(data);
    for (uint8_t b : data) link_send_byte(b);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(fake.line().unmet(), "");
}

TEST(LinkBytes, ReceiveWaitsUntilTheByteArrives) {
    test::FakePc fake;
    open_port(1);
    int waits = 0;
    // The byte appears during the fifth wait, so the receive call has to keep waiting through four
    // without data. Its value is 0x00, so a zero result must not be mistaken for an empty queue.
    fake.clock().on_wait = [&] {
        if (++waits == 5) fake.line().inject({0x00});
    };
    EXPECT_EQ(link_receive_byte(), 0x00);
    EXPECT_GE(waits, 5);
}

TEST(LinkBytes, ReceiveAnswersAfterExpectedBytesAreSent) {
    test::FakePc fake;
    open_port(1);
    // The reply is tied to the three expected bytes: 0x06 comes back once they have been sent.
    fake.line().expect({0x1B, 0x3F, 0x61}).reply({0x06});
    link_send_byte(0x1B);
    link_send_byte(0x3F);
    link_send_byte(0x61);
    EXPECT_EQ(link_receive_byte(), 0x06);
    EXPECT_EQ(fake.line().unmet(), "");
}

struct DivisorCase {
    uint8_t line_control;
    uint16_t divisor;
};

class UartDivisor : public ::testing::TestWithParam<DivisorCase> {};

TEST_P(UartDivisor, LoadsTheLatchAndLeavesLineControlAsFound) {
    const DivisorCase c = GetParam();
    test::FakePc fake;
    open_port(1);
    // Offset 3 is the line control register. Writing it directly gives uart_set_divisor a value
    // that uart_open did not choose, so it has to preserve what it finds instead of writing a
    // fixed 0x03.
    pc::outb(0x3F8 + 3, c.line_control);
    uart_set_divisor(c.divisor);
    pc::Uart& uart = fake.machine().uart(1);
    EXPECT_EQ(uart.line_control(), c.line_control);
    EXPECT_EQ(uart.divisor(), c.divisor);
    EXPECT_EQ(fake.line().divisor_history().back(), c.divisor);
    // The latch is closed again: a byte written now goes to the line.
    fake.line().expect({0x5A});
    link_send_byte(0x5A);
    EXPECT_EQ(fake.line().unmet(), "");

    // Restoring goes back to the command divisor, not to the one loaded before, and must leave
    // line control alone as well.
    uart_restore_divisor();
    EXPECT_EQ(uart.line_control(), c.line_control);
    EXPECT_EQ(uart.divisor(), kCommandDivisor);
    EXPECT_EQ(fake.line().divisor_history().back(), kCommandDivisor);
}

// 0x1B adds even parity and 0x07 a second stop bit. Divisor 0x0180 needs both latch bytes, 0x01
// high and 0x80 low, while the small ones fit in the low byte.
INSTANTIATE_TEST_SUITE_P(Divisors, UartDivisor,
                         ::testing::Values(DivisorCase{0x03, 1}, DivisorCase{0x03, 2}, DivisorCase{0x03, 4},
                                           DivisorCase{0x1B, 4}, DivisorCase{0x07, 0x0180}));

// The second argument of inject is the divisor the sender uses. With the port at 1, a byte sent at
// 6 is garbled and one sent at 1 is intact; after the restore, 6 matches again.
TEST(UartDivisor, BytesAtAnotherSpeedArriveGarbledUntilTheSpeedsAgree) {
    test::FakePc fake;
    open_port(1);
    uart_set_divisor(1);
    fake.line().inject({0x55}, 6);
    EXPECT_NE(link_receive_byte(), 0x55);
    fake.line().inject({0x55}, 1);
    EXPECT_EQ(link_receive_byte(), 0x55);
    uart_restore_divisor();
    fake.line().inject({0xAA}, 6);
    EXPECT_EQ(link_receive_byte(), 0xAA);
}

// Port 2 is selected but the machine has only port 1. A send that waited for the transmitter
// without a limit would never return from this call.
TEST(LinkBytes, SendingOnAMissingPortNeitherHangsNorReachesAnotherLine) {
    test::FakePc fake(with_ports({1}));
    open_port(2);
    link_send_byte(0x41);
    EXPECT_TRUE(fake.line(1).sent().empty());
}

}  // namespace
