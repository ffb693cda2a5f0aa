// The speaker's square wave: its period, the exact sample each change lands
// on, and silence between tones.
#include <gtest/gtest.h>

#include <vector>

#include "host/tone_renderer.h"

namespace {

constexpr int kRate = 8000;  // one sample every 125 us
constexpr int16_t kA = 1000;

std::vector<int16_t> render(host::ToneRenderer& r, int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames));
    r.render(out.data(), frames);
    return out;
}

TEST(ToneRenderer, SquareWaveOfTheTone) {
    host::ToneRenderer r(kRate, kA);
    r.start_at(0);
    r.add(0, 1000);  // 8 samples a period
    const std::vector<int16_t> s = render(r, 16);
    const std::vector<int16_t> expected = {kA, kA, kA, kA, -kA, -kA, -kA, -kA, kA, kA, kA, kA, -kA, -kA, -kA, -kA};
    EXPECT_EQ(s, expected);
}

// A tone held for 5 ms lasts exactly 40 samples, wherever the render calls
// fall; the silence and the next tone start on their own samples.
TEST(ToneRenderer, ChangesLandOnTheirSamples) {
    host::ToneRenderer r(kRate, kA);
    r.start_at(1000000);
    r.add(1000000 + 1000, 500);          // sample 8
    r.add(1000000 + 6000, 0);            // sample 48
    r.add(1000000 + 7000, 2000);         // sample 56
    std::vector<int16_t> s;
    for (int chunk : {3, 17, 1, 40, 19}) {
        const std::vector<int16_t> part = render(r, chunk);
        s.insert(s.end(), part.begin(), part.end());
    }
    ASSERT_EQ(s.size(), 80u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s[i], 0) << i;
    for (int i = 8; i < 48; ++i) EXPECT_EQ(s[i], ((i - 8) % 16) < 8 ? kA : -kA) << i;
    for (int i = 48; i < 56; ++i) EXPECT_EQ(s[i], 0) << i;
    for (int i = 56; i < 80; ++i) EXPECT_EQ(s[i], ((i - 56) % 4) < 2 ? kA : -kA) << i;
    EXPECT_EQ(r.position_us(), 1000000 + 80 * 125);
}

// A frequency change mid-tone keeps the wave going without a restart; only
// silence resets it.
TEST(ToneRenderer, FrequencyChangeKeepsThePhase) {
    host::ToneRenderer r(kRate, kA);
    r.start_at(0);
    r.add(0, 1000);
    r.add(250, 500);  // sample 2, halfway through the first high half
    const std::vector<int16_t> s = render(r, 10);
    // 1000 Hz for two samples (phase 1/4), then 500 Hz steps of 1/16: high
    // until the phase reaches 1/2 at sample 6.
    const std::vector<int16_t> expected = {kA, kA, kA, kA, kA, kA, -kA, -kA, -kA, -kA};
    EXPECT_EQ(s, expected);
}

TEST(ToneRenderer, SilentWhenNothingIsLeft) {
    host::ToneRenderer r(kRate, kA);
    r.start_at(0);
    EXPECT_TRUE(r.silent());
    r.add(0, 300);
    r.add(1000, 0);
    EXPECT_FALSE(r.silent());
    render(r, 4);
    EXPECT_FALSE(r.silent());
    render(r, 8);
    EXPECT_TRUE(r.silent());
}

TEST(ToneRenderer, FullTimelineDropsNewChanges) {
    host::ToneRenderer r(kRate, kA);
    r.start_at(0);
    int accepted = 0;
    for (int i = 0; i < 2000; ++i) accepted += r.add(i, 100 + i) == 0;
    EXPECT_EQ(accepted, 1024);
}

}  // namespace
