// The action and alert sounds, checked on the recorded speaker operations.
#include <gtest/gtest.h>

#include <string>

#include "screen/sounds.h"
#include "screen_fixture.h"

namespace {

using screen_test::ScreenPc;

// The separator goes in only once there is text before it, which matches sound_script, where the
// trailing blank is dropped.
std::string repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += (out.empty() ? "" : " ") + part;
    return out;
}

// Tones from first to last inclusive, step apart, each for ms.
std::string tones(int first, int last, int step, int ms) {
    // The sign of step picks the comparison, so the same loop climbs or falls; step must not be 0.
    // From 3500 down to 500 by 50 gives 3000 / 50 + 1 = 61 tones, both ends included.
    std::string out;
    for (int hz = first; step > 0 ? hz <= last : hz >= last; hz += step) {
        out += (out.empty() ? "" : " ") + ("T" + std::to_string(hz)) + " D" + std::to_string(ms);
    }
    return out;
}

const std::string kAlarm = repeat("T250 D200 O D50 T200 D500 O D50", 3);
// The speaker goes off once, after the fifth sweep; the sweeps run into each other without an "O"
// between them.
const std::string kFallingSweeps = repeat(tones(3500, 500, -50, 3), 5) + " O";
const std::string kDownAndUp = tones(10000, 200, -50, 10) + " O D50 " + tones(200, 10000, 50, 10) + " O";
// The order matters: the rotation test expects each effect to be followed by the next one here,
// and the last by the first.
const std::string kEffects[3] = {kAlarm, kFallingSweeps, kDownAndUp};

// Measures on the fake PC's own clock, so the result is the time the sound spent blocking there,
// cut to whole milliseconds.
int64_t played_ms(ScreenPc& screen, void (*sound)()) {
    const int64_t before = screen.pc().clock().monotonic_us();
    sound();
    return (screen.pc().clock().monotonic_us() - before) / 1000;
}

struct SoundCase {
    const char* name;
    int style;
    void (*sound)();
    std::string script;
    int64_t ms;
};

void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

class SoundStyleTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundStyleTest, PlaysItsTonesAndBlocksUntilDone) {
    const SoundCase& c = GetParam();
    ScreenPc screen;
    set_sound_style(static_cast<int16_t>(c.style));
    screen.clear_trace();
    // The sound is played inside this check, so the script has to be read after it. Clearing the
    // trace first leaves only what the sound itself did.
    EXPECT_EQ(played_ms(screen, c.sound), c.ms);
    EXPECT_EQ(screen.sound_script(), c.script);
}

// The action sweep from 1000 to 3500 by 100 is 26 tones of 2 ms, hence 52 ms. Alert style 2 is
// absent because its script depends on where the counter stands.
INSTANTIATE_TEST_SUITE_P(
    Styles, SoundStyleTest,
    ::testing::Values(SoundCase{"action_none", 0, action_sound, "", 0},
                      SoundCase{"action_beep", 1, action_sound, "T700 D5 O", 5},
                      SoundCase{"action_effects", 2, action_sound, tones(1000, 3500, 100, 2) + " O", 52},
                      SoundCase{"action_unknown_style", 3, action_sound, "", 0},
                      SoundCase{"alert_none", 0, alert_sound, "", 0},
                      SoundCase{"alert_beep", 1, alert_sound, "T300 D100 O", 100},
                      SoundCase{"alert_unknown_style", -1, alert_sound, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The effect counter lives for the whole run, so this finds where it stands
// from the first effect heard.
int effect_index(const std::string& script) {
    for (int i = 0; i < 3; ++i) {
        if (script == kEffects[i]) return i;
    }
    return -1;
}

std::string alert_script(ScreenPc& screen) {
    screen.clear_trace();
    alert_sound();
    return screen.sound_script();
}

// Four alerts play first, first + 1, first + 2 and first again, so the next one due is first + 1.
// The beep, the silent style and an action sound in style 2 come in between, and that same effect
// must still be next.
TEST(Sounds, AlertEffectsRotateAndOtherStylesDoNotMoveTheCounter) {
    ScreenPc screen;
    set_sound_style(2);
    const int first = effect_index(alert_script(screen));
    ASSERT_GE(first, 0);
    EXPECT_EQ(alert_script(screen), kEffects[(first + 1) % 3]);
    EXPECT_EQ(alert_script(screen), kEffects[(first + 2) % 3]);
    EXPECT_EQ(alert_script(screen), kEffects[first]);

    set_sound_style(1);
    EXPECT_EQ(alert_script(screen), "T300 D100 O");
    set_sound_style(0);
    EXPECT_EQ(alert_script(screen), "");
    action_sound();
    set_sound_style(2);
    action_sound();
    EXPECT_EQ(alert_script(screen), kEffects[(first + 1) % 3]);
}

TEST(Sounds, AlertEffectsLastAsLongAsTheirPauses) {
    ScreenPc screen;
    set_sound_style(2);
    int64_t total = 0;
    // Three alerts in a row cover each effect once wherever the counter starts, so the sum, 7305
    // ms, does not depend on earlier tests.
    for (int i = 0; i < 3; ++i) total += played_ms(screen, alert_sound);
    // 2400 ms of alarm, 5 x 61 x 3 ms of sweeps, 2 x 197 x 10 + 50 ms down and up.
    EXPECT_EQ(total, 2400 + 915 + 3990);
}

}  // namespace
