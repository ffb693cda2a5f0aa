// A line setting the driver did not take: which formats count as taken
// (the same frame, the speed within what two UARTs tolerate), and the words
// that name the failing step and its reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "host/serial_termios2.h"

namespace {

host::LineFormat format(uint32_t speed, int data_bits = 8, char parity = 'N', int stop_bits = 1) {
    host::LineFormat f;
    f.bits_per_second = speed;
    f.data_bits = data_bits;
    f.parity = parity;
    f.stop_bits = stop_bits;
    return f;
}

struct TakenCase {
    const char* name;
    host::LineFormat taken;
    bool ok;
};

class FormatTaken : public ::testing::TestWithParam<TakenCase> {};

TEST_P(FormatTaken, AgainstTwentyEightThousandEightHundred8N1) {
    EXPECT_EQ(host::format_taken(format(28800), GetParam().taken), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTaken,
    ::testing::Values(TakenCase{"exact", format(28800), true},
                      TakenCase{"adapter_rounding", format(28846), true},  // a USB adapter's nearest divisor
                      TakenCase{"two_percent_slow", format(28224), true},
                      TakenCase{"beyond_two_percent", format(28200), false},
                      TakenCase{"another_speed", format(38400), false},
                      TakenCase{"no_speed", format(0), false},
                      TakenCase{"seven_bits", format(28800, 7), false},
                      TakenCase{"parity", format(28800, 8, 'E'), false},
                      TakenCase{"two_stop_bits", format(28800, 8, 'N', 2), false}),
    [](const auto& info) { return std::string(info.param.name); });

std::string text_of(const host::LineFormat& asked, const host::LineSetting& setting) {
    char text[160];
    host::line_setting_text(asked, setting, text, sizeof text);
    return text;
}

TEST(LineSetting, NamesTheFailingStepAndItsReason) {
    host::LineSetting s;
    EXPECT_EQ(text_of(format(28800), s), "") << "nothing failed";

    s.failed = host::LineSetting::Step::kApply;
    s.error = EINVAL;
    EXPECT_EQ(text_of(format(28800), s), "cannot set 28800 bit/s 8N1 (applying: Invalid argument)");
    s.failed = host::LineSetting::Step::kRead;
    s.error = EIO;
    EXPECT_EQ(text_of(format(9600, 7, 'E', 2), s), "cannot set 9600 bit/s 7E2 (reading its settings: Input/output error)");
    s.failed = host::LineSetting::Step::kReadBack;
    EXPECT_EQ(text_of(format(9600), s), "cannot set 9600 bit/s 8N1 (read back: Input/output error)");
    s.failed = host::LineSetting::Step::kTaken;
    s.taken = format(38400);
    EXPECT_EQ(text_of(format(28800), s), "cannot set 28800 bit/s 8N1 (read back: the driver took 38400 bit/s 8N1)");
}

TEST(LineSetting, TextIsCutToItsSpace) {
    host::LineSetting s;
    s.failed = host::LineSetting::Step::kApply;
    s.error = EINVAL;
    char text[12];
    host::line_setting_text(format(28800), s, text, sizeof text);
    EXPECT_EQ(std::string(text), "cannot set ");
}

}  // namespace
