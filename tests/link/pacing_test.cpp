// The pacing delay and its calibration against the BIOS tick.
#include <gtest/gtest.h>

#include "link/pacing.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "support/fake_pc.h"

namespace {

constexpr int64_t kTickUs = 54925;  // 65,536 / 1,193,182 s

// A machine that gets through a fixed slice of time at each wait, whatever
// the wait asked for: the smaller the slice, the more calibration passes
// fit into one tick, as on a faster machine.
class SliceClock : public pc::Clock {
public:
    explicit SliceClock(int64_t slice_us) : slice_us_(slice_us) {}
    int64_t monotonic_us() override { return now_us_; }
    int64_t time_of_day_us() override { return 10LL * 3600 * 1000000 + now_us_; }
    void wait(const int*, int, int64_t) override { now_us_ += slice_us_; }

private:
    int64_t slice_us_;
    int64_t now_us_ = 0;
};

int16_t calibrate_with_slice(int64_t slice_us) {
    SliceClock clock(slice_us);
    pc::Machine::Parts parts;
    parts.clock = &clock;
    pc::Machine machine(parts);
    pc::install_machine(&machine);
    calibrate_delay();
    pc::install_machine(nullptr);
    return pacing_count();
}

TEST(Calibration, RunsFromATickBoundaryOverThreeTicks) {
    test::FakePc fake;
    const uint32_t start = pc::bios_ticks();
    calibrate_delay();
    EXPECT_EQ(pc::bios_ticks(), start + 5);
}

TEST(Calibration, TheCountGrowsWithTheSpeedOfTheMachine) {
    // The virtual PC takes two tick readings per wait, so over three ticks
    // a slice of s microseconds gives about 3 * kTickUs / s * 2 passes.
    const int16_t slow = calibrate_with_slice(40);
    const int16_t fast = calibrate_with_slice(20);
    const int expected_slow = static_cast<int>(3 * kTickUs / 40 * 2 / 10);
    EXPECT_NEAR(slow, expected_slow, expected_slow / 50);
    EXPECT_NEAR(fast, 2 * slow, 2);
}

TEST(Calibration, TheCountStopsAt32767Passes) {
    EXPECT_EQ(calibrate_with_slice(1), 3276);
}

TEST(Calibration, EndsPromptlyAcrossMidnight) {
    // Two ticks before the count goes back to 0.
    test::FakePcOptions options;
    options.time_of_day_us = 86400LL * 1000000 - 2 * kTickUs;
    test::FakePc fake(options);
    const int64_t start = fake.clock().monotonic_us();
    calibrate_delay();
    EXPECT_LT(fake.clock().monotonic_us() - start, 7 * kTickUs);
    EXPECT_LT(pc::bios_ticks(), 10u);
}

TEST(Pacing, PausesForAboutOneCharacterTimeAtCommandSpeed) {
    test::FakePc fake;
    const int64_t start = fake.clock().monotonic_us();
    pacing_delay();
    const int64_t took = fake.clock().monotonic_us() - start;
    EXPECT_GE(took, 520);
    EXPECT_LE(took, 600);
}

}  // namespace
