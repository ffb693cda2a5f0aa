// The UART's modem status register: DSR and DCD while the other end is
// there, and their delta bits once after it came or went, cleared by the
// read that reports them.
#include <gtest/gtest.h>

#include "pc/pc.h"
#include "support/fake_pc.h"

namespace {

uint8_t modem_status() { return pc::inb(0x3F8 + pc::kUartModemStatus); }

constexpr uint8_t kUp = pc::kUartCts | pc::kUartDsr | pc::kUartDcd;
constexpr uint8_t kDeltas = pc::kUartDeltaDsr | pc::kUartDeltaDcd;

TEST(ModemStatus, CarrierAndItsChangesEachToldOnce) {
    test::FakePc fake;
    EXPECT_EQ(modem_status(), kUp) << "a line that is there, unchanged";
    fake.line().set_carrier(false);
    EXPECT_EQ(modem_status(), pc::kUartCts | kDeltas);
    EXPECT_EQ(modem_status(), pc::kUartCts) << "the deltas are cleared by the read";
    fake.line().set_carrier(true);
    EXPECT_EQ(modem_status(), kUp | kDeltas);
    EXPECT_EQ(modem_status(), kUp);
}

// Gone and back between two reads: the line is up, and the deltas say
// that it is another connection.
TEST(ModemStatus, GoneAndBackBetweenReadsStillShowsTheChange) {
    test::FakePc fake;
    modem_status();
    fake.line().set_carrier(false);
    fake.line().set_carrier(true);
    EXPECT_EQ(modem_status(), kUp | kDeltas);
}

}  // namespace
