// The speaker without a sound device rings the terminal bell when a tone
// starts, never more often than the bell gap; with a device (ALSA's null
// device stands in) tones are handed to the player thread without blocking.
#include <gtest/gtest.h>

#include <vector>

#include "host/audio_speaker.h"
#include "support/fake_pc.h"

namespace {

struct Step {
    int64_t after_ms;  // virtual time passed before the step
    uint32_t hertz;    // 0: off
};

struct BellCase {
    const char* name;
    std::vector<Step> steps;
    int bells;
};

void PrintTo(const BellCase& c, std::ostream* os) { *os << c.name; }

class SpeakerBell : public ::testing::TestWithParam<BellCase> {};

TEST_P(SpeakerBell, RingsWhenAToneStarts) {
    test::VirtualClock clock;
    int bells = 0;
    host::AudioSpeaker speaker(clock, [&] { ++bells; });
    for (const Step& s : GetParam().steps) {
        clock.advance(s.after_ms * 1000);
        if (s.hertz) speaker.tone(s.hertz);
        else speaker.off();
    }
    EXPECT_EQ(bells, GetParam().bells);
}

const BellCase kBellCases[] = {
    {"one_beep", {{0, 700}, {5, 0}}, 1},
    {"off_alone_is_silent", {{0, 0}, {500, 0}}, 0},
    // A sweep changes the frequency without an off: one tone, one bell.
    {"sweep_is_one_tone", {{0, 1000}, {2, 1100}, {2, 1200}, {2, 1300}, {2, 0}}, 1},
    // The two-tone alarm: tones 250 ms apart each ring.
    {"alarm", {{0, 250}, {200, 0}, {50, 200}, {500, 0}, {50, 250}, {200, 0}}, 3},
    // Tones closer than the gap ring once.
    {"close_tones", {{0, 300}, {10, 0}, {10, 300}, {10, 0}, {10, 300}, {10, 0}}, 1},
    {"exactly_the_gap", {{0, 300}, {10, 0}, {140, 300}}, 2},
    {"just_inside_the_gap", {{0, 300}, {10, 0}, {139, 300}}, 1},
};

INSTANTIATE_TEST_SUITE_P(Sounds, SpeakerBell, ::testing::ValuesIn(kBellCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpeakerDevice, TonesGoToThePlayerAndNotTheBell) {
    test::VirtualClock clock;
    int bells = 0;
    {
        host::AudioSpeaker speaker(clock, [&] { ++bells; });
        if (speaker.open("null") != 0) GTEST_SKIP() << "no ALSA null device";
        EXPECT_TRUE(speaker.has_sound_device());
        for (uint32_t hz = 1000; hz <= 3500; hz += 100) speaker.tone(hz);
        speaker.off();
        speaker.tone(440);
    }  // the player stops and the device closes, mid-tone
    EXPECT_EQ(bells, 0);
}

TEST(SpeakerDevice, MissingDeviceLeavesTheBell) {
    test::VirtualClock clock;
    int bells = 0;
    host::AudioSpeaker speaker(clock, [&] { ++bells; });
    EXPECT_EQ(speaker.open("no-such-sound-device"), -1);
    EXPECT_FALSE(speaker.has_sound_device());
    speaker.tone(700);
    EXPECT_EQ(bells, 1);
}

}  // namespace
