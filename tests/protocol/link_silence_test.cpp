// The other machine falling silent, against a scripted peer: which timed
// waits that run out say so, and the waits that otherwise last until a
// byte comes ending after 180 ticks from then on, until the next command.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/settings.h"
#include "link/block_exchange.h"
#include "link/link_silence.h"
#include "link/uart_driver.h"
#include "pc/keys.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"
#include "support/fake_pc.h"

namespace {

using test::bytes;

constexpr int64_t kTickUs = 54925;  // 65,536 / 1,193,182 seconds

class LinkSilence : public ::testing::Test {
protected:
    LinkSilence() {
        reset_settings();
        forget_link_silence();
        uart_open();
    }
    ~LinkSilence() override {
        uart_close();
        forget_link_silence();
    }

    test::ScriptedLine& line() { return fake_.line(1); }
    uint32_t ticks() { return pc::bios_ticks(); }

    // The ticks the call took; a stuck wait fails the test instead of
    // hanging it (an hour of virtual time).
    uint32_t ticks_taken(const std::function<void()>& call) {
        fake_.clock().limit_us = fake_.clock().monotonic_us() + 3600LL * 1000000;
        const uint32_t start = ticks();
        call();
        return ticks() - start;
    }

    test::FakePc fake_;
};

struct TimedWait {
    const char* name;
    std::function<int()> wait;
    bool means_silence;
};

class TimedWaits : public LinkSilence, public ::testing::WithParamInterface<TimedWait> {};

// A wait of the full 180 ticks that runs out is the other machine gone;
// the presence test (55 ticks) and the short tries within a step are not.
TEST_P(TimedWaits, RunningOutSaysWhetherTheOtherMachineFellSilent) {
    const TimedWait& c = GetParam();
    fake_.console().type(pc::kKeyEnter);  // typed while the machine waited
    EXPECT_EQ(c.wait(), -1);
    EXPECT_EQ(link_fell_silent(), c.means_silence);
    EXPECT_EQ(pc::bios_key_waiting(), !c.means_silence) << "a silence drops the keys typed during the wait";
}

INSTANTIATE_TEST_SUITE_P(
    Link, TimedWaits,
    ::testing::Values(TimedWait{"wait_control", [] { return link_wait_control(); }, true},
                      TimedWait{"wait_byte_180", [] { return link_wait_byte(kControlWaitTicks); }, true},
                      TimedWait{"header_within_180", [] { return block_header_wait_within(kControlWaitTicks); }, true},
                      TimedWait{"presence_test", [] { return link_wait_any(); }, false},
                      TimedWait{"short_try", [] { return link_wait_byte(17); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkSilence, AByteInTimeIsNoSilence) {
    line().inject({0x06});
    EXPECT_EQ(link_wait_control(), 0x06);
    EXPECT_FALSE(link_fell_silent());
}

// After the silence every untimed wait gives up after 180 ticks, so a
// command's tidying up (a line, a header, its batch end) cannot hang.
TEST_F(LinkSilence, UntimedWaitsEndAfter180TicksOnceTheOtherMachineFellSilent) {
    EXPECT_EQ(link_wait_control(), -1);
    ASSERT_TRUE(link_fell_silent());

    int byte = 0;
    const uint32_t for_byte = ticks_taken([&] { byte = link_receive_byte(); });
    EXPECT_EQ(byte, -1);
    EXPECT_GT(for_byte, 180u);
    EXPECT_LE(for_byte, 183u);

    line().inject(bytes("C:/HALF"));  // a line cut short: no CR ever comes
    char text[kLineBufferSize] = "old";
    EXPECT_LE(ticks_taken([&] { link_receive_line(text); }), 183u);
    EXPECT_STREQ(text, "C:/HALF");

    int header = 0;
    EXPECT_LE(ticks_taken([&] { header = block_header_wait(); }), 183u);
    EXPECT_EQ(header, -1);
}

TEST_F(LinkSilence, AfterTheSilenceABytesThatComesIsStillTaken) {
    EXPECT_EQ(link_wait_control(), -1);
    line().inject({'X'});
    EXPECT_EQ(link_receive_byte(), 'X');
}

// A new command waits without limit again: a byte 400 ticks late is taken.
TEST_F(LinkSilence, ForgottenWhenTheNextCommandStarts) {
    EXPECT_EQ(link_wait_control(), -1);
    forget_link_silence();
    EXPECT_FALSE(link_fell_silent());
    const int64_t late_us = fake_.clock().monotonic_us() + 400 * kTickUs;
    bool sent = false;
    fake_.clock().on_wait = [&] {
        if (!sent && fake_.clock().monotonic_us() > late_us) {
            line().inject({'Y'});
            sent = true;
        }
    };
    int byte = 0;
    const uint32_t waited = ticks_taken([&] { byte = link_receive_byte(); });
    fake_.clock().on_wait = nullptr;
    EXPECT_EQ(byte, 'Y');
    EXPECT_GT(waited, 400u);
}

}  // namespace
