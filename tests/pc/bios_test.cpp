// The BIOS keyboard, the tick count, the speaker and the millisecond wait.
#include <gtest/gtest.h>

#include "pc/keys.h"
#include "pc/pc.h"
#include "support/fake_pc.h"

namespace {

// Keys come out first in, first out, and looking at the buffer does not remove one. The second
// half reads from an empty buffer, which must wait for a key.
TEST(Keyboard, KeysComeInTheOrderTypedAndReadWaitsForOne) {
    test::FakePc fake;
    EXPECT_FALSE(pc::bios_key_waiting());
    fake.console().type(pc::kKeyUp);
    fake.console().type(0x1E61);
    EXPECT_TRUE(pc::bios_key_waiting());
    EXPECT_TRUE(pc::bios_key_waiting());  // a look takes nothing
    EXPECT_EQ(pc::bios_read_key(), pc::kKeyUp);
    EXPECT_EQ(pc::bios_read_key(), 0x1E61);
    EXPECT_FALSE(pc::bios_key_waiting());

    int waits = 0;
    // The key is typed during the third wait. A count of exactly 3 shows that the read returns as
    // soon as the key is there, without another wait.
    fake.clock().on_wait = [&] {
        if (++waits == 3) fake.console().type(pc::kKeyEsc);
    };
    EXPECT_EQ(pc::bios_read_key(), pc::kKeyEsc);
    EXPECT_EQ(waits, 3);
}

// Of 20 keys the first 16, 0x1000 to 0x100F, are kept and the last four are lost. Older keys are
// not overwritten.
TEST(Keyboard, AFullBufferDropsFurtherKeys) {
    test::FakePc fake;
    for (int i = 0; i < 20; ++i) fake.console().type(static_cast<uint16_t>(0x1000 + i));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pc::bios_read_key(), 0x1000 + i);
    EXPECT_FALSE(pc::bios_key_waiting());
}

// The key word holds the scan code in the high byte and the character in the low byte: 'a' is
// 0x1E61, scan code 0x1E with character 0x61.
struct KeyWordCase {
    uint8_t character;
    uint16_t key;
};

class KeyWords : public ::testing::TestWithParam<KeyWordCase> {};

TEST_P(KeyWords, ScanCodeAndCharacterOfAPcKeyboard) {
    EXPECT_EQ(pc::key_word_for_char(GetParam().character), GetParam().key);
}

// 'a' and 'A' share scan code 0x1E because they are one key, and so do '1' and '!' with 0x02.
// Ctrl-C keeps the scan code of C, 0x2E, with character 3. 0x80 has no key here and gives 0.
INSTANTIATE_TEST_SUITE_P(Characters, KeyWords,
                         ::testing::Values(KeyWordCase{'a', 0x1E61}, KeyWordCase{'A', 0x1E41},
                                           KeyWordCase{'y', 0x1579}, KeyWordCase{'N', 0x314E},
                                           KeyWordCase{'1', 0x0231}, KeyWordCase{'!', 0x0221},
                                           KeyWordCase{'0', 0x0B30}, KeyWordCase{' ', 0x3920},
                                           KeyWordCase{'/', 0x352F}, KeyWordCase{'\\', 0x2B5C},
                                           KeyWordCase{0x0D, 0x1C0D}, KeyWordCase{0x1B, 0x011B},
                                           KeyWordCase{0x08, 0x0E08}, KeyWordCase{0x09, 0x0F09},
                                           KeyWordCase{0x03, 0x2E03},  // Ctrl-C
                                           KeyWordCase{0x80, 0x0000}));

struct TickCase {
    const char* name;
    int64_t time_of_day_us;
    uint32_t ticks;
};

class TickCount : public ::testing::TestWithParam<TickCase> {};

// 1,193,182 / 65,536 ticks a second since midnight.
TEST_P(TickCount, SinceMidnight) {
    test::FakePcOptions options;
    // The time is set in the options before the machine is built, so the first reading already
    // counts from it.
    options.time_of_day_us = GetParam().time_of_day_us;
    test::FakePc fake(options);
    EXPECT_EQ(pc::bios_ticks(), GetParam().ticks);
}

// A tick lasts about 54,925.4 microseconds, so 54,925 still gives 0 and 54,926 gives 1. The last
// row expects 0x1800AF, or 1,573,039, the highest count a PC BIOS reaches before midnight,
// although the rate alone would give 1,573,042.
INSTANTIATE_TEST_SUITE_P(Times, TickCount,
                         ::testing::Values(TickCase{"midnight", 0, 0}, TickCase{"first_tick", 54925, 0},
                                           TickCase{"second_tick", 54926, 1},
                                           TickCase{"one_hour", 3600LL * 1000000, 65543},
                                           TickCase{"noon", 12LL * 3600 * 1000000, 786521},
                                           TickCase{"last_tick", 86400LL * 1000000 - 1, 0x1800AF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Speaker, TonesAndTheMillisecondWait) {
    test::FakePc fake;
    const int64_t start = fake.clock().monotonic_us();
    pc::speaker_tone(880);
    pc::delay_ms(25);
    pc::speaker_off();
    // The speaker records the frequency of each tone and a 0 when it is turned off.
    EXPECT_EQ(fake.speaker().events, (std::vector<int>{880, 0}));
    EXPECT_GE(fake.clock().monotonic_us() - start, 25000);
    EXPECT_LT(fake.clock().monotonic_us() - start, 26000);
}

}  // namespace
