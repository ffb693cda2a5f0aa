// The idle wait: a machine that polls and finds nothing sleeps until host
// input that is news to the program, at most until the next tick.
#include <gtest/gtest.h>

#include <algorithm>

#include "pc/pc.h"
#include "support/fake_pc.h"

namespace {

constexpr int kLine1Handle = 41;
constexpr int kLine2Handle = 42;

bool waits_on(test::FakePc& fake, int handle) {
    const std::vector<int>& handles = fake.clock().last_wait_handles;
    return std::find(handles.begin(), handles.end(), handle) != handles.end();
}

// Polls the keyboard until the machine has waited once.
void idle_until_it_waits(test::FakePc& fake) {
    int waits = 0;
    fake.clock().on_wait = [&] { ++waits; };
    for (int i = 0; i < 10 && waits == 0; ++i) pc::bios_key_waiting();
    fake.clock().on_wait = nullptr;
    ASSERT_GT(waits, 0) << "the idle machine never waited";
}

class IdleWait : public ::testing::Test {
protected:
    IdleWait() {
        fake_ = std::make_unique<test::FakePc>(test::with_ports({1, 2}));
        fake_->line(1).set_wait_handle(kLine1Handle);
        fake_->line(2).set_wait_handle(kLine2Handle);
    }
    std::unique_ptr<test::FakePc> fake_;
};

TEST_F(IdleWait, WakesOnEveryLineThatCanTakeAByte) {
    idle_until_it_waits(*fake_);
    EXPECT_TRUE(waits_on(*fake_, kLine1Handle));
    EXPECT_TRUE(waits_on(*fake_, kLine2Handle));
}

// Port 2 is not the program's: its UART has a byte nobody reads, and more
// behind it on the host line would keep its handle readable. Waiting on it
// would end every wait at once, a busy loop; the line is left out until the
// byte is taken.
TEST_F(IdleWait, LeavesOutALineWhoseUartHoldsAByteNobodyTakes) {
    fake_->line(2).inject({0x11, 0x22, 0x33});
    EXPECT_EQ(pc::inb(0x2F8 + 5) & 0x01, 0x01);
    idle_until_it_waits(*fake_);
    EXPECT_FALSE(waits_on(*fake_, kLine2Handle));
    EXPECT_TRUE(waits_on(*fake_, kLine1Handle));

    // Reading the bytes makes room again.
    for (uint8_t expected : {0x11, 0x22, 0x33}) EXPECT_EQ(pc::inb(0x2F8), expected);
    EXPECT_EQ(pc::inb(0x2F8 + 5) & 0x01, 0x00);
    idle_until_it_waits(*fake_);
    EXPECT_TRUE(waits_on(*fake_, kLine2Handle));
}

// The wait lasts until the next tick at most, so a program timing out on
// ticks sees every one of them.
TEST_F(IdleWait, EndsByTheNextTick) {
    const int64_t before = fake_->clock().monotonic_us();
    const uint32_t start = pc::bios_ticks();
    uint32_t now = start;
    int polls = 0;
    while (now == start && polls < 100) {
        now = pc::bios_ticks();
        ++polls;
    }
    EXPECT_EQ(now, start + 1);
    EXPECT_LE(fake_->clock().monotonic_us() - before, 54926);
}

// A wait's own first looks (the keyboard, the clock) just after the program
// wrote are no idleness worth a tick: the sender that looks at both before
// its next byte would lose one each time. The first sleep after an act is a
// millisecond at most; a wait that goes on sleeps to the tick as before.
TEST_F(IdleWait, TheFirstSleepAfterTheProgramActedIsShort) {
    pc::outb(0x3F8, 0x41);
    int64_t slept = 0;
    fake_->clock().on_wait = [&] { slept = fake_->clock().monotonic_us(); };
    const int64_t before = fake_->clock().monotonic_us();
    for (int i = 0; i < 3 && slept == 0; ++i) {
        pc::bios_key_waiting();
        pc::bios_ticks();
    }
    ASSERT_GT(slept, 0) << "the idle machine never waited";
    EXPECT_LE(fake_->clock().monotonic_us() - before, 1000);

    // Nothing more happens: the next sleeps go to the tick.
    const uint32_t start = pc::bios_ticks();
    int waits = 0;
    fake_->clock().on_wait = [&] { ++waits; };
    while (pc::bios_ticks() == start && waits < 100) pc::bios_key_waiting();
    fake_->clock().on_wait = nullptr;
    EXPECT_LE(waits, 2);
}

}  // namespace
