// The settings record, its 32-byte file on drive C: and the automatic
// choice of the serial port.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "host/drives.h"
#include "screen/colour_scheme.h"
#include "screen/levels.h"
#include "support/drive_dir.h"
#include "support/fake_pc.h"
#include "support/scripted_operator.h"

namespace {

// Runs save_settings, load_settings and auto_select_port on a fake machine whose drive C: is a
// temporary directory, and checks the global settings record and the bytes on disk. The file is
// six little-endian 16-bit words followed by a 20-byte text. A load lays the bytes present over
// the record in memory, then replaces out-of-range fields with their defaults, so what the record
// held beforehand matters. Two parameterised suites cover file contents and port choices. The
// length 20 is passed so that the text keeps its closing NUL.
const std::string kSettingsText("ZANTHIR Set Up Data\0", 20);

// Writes the low byte of each value first, as the fields lie in the file: 0x0106 becomes 06 01 and
// -1 becomes FF FF.
std::string le_words(std::initializer_list<int> words) {
    std::string out;
    for (int w : words) {
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>((w >> 8) & 0xFF);
    }
    return out;
}

// A field added to Settings has to be added here and in describe too, or the tests pass without
// looking at it.
bool same(const Settings& a, const Settings& b) {
    return a.port_mode == b.port_mode && a.port == b.port && a.transfer_divisor == b.transfer_divisor &&
           a.transfer_method == b.transfer_method && a.sound == b.sound && a.window_style == b.window_style;
}

std::string describe(const Settings& s) {
    return "{" + std::to_string(s.port_mode) + "," + std::to_string(s.port) + "," +
           std::to_string(s.transfer_divisor) + "," + std::to_string(s.transfer_method) + "," +
           std::to_string(s.sound) + "," + std::to_string(s.window_style) + "}";
}

// A machine whose C: is a temporary directory, with the serial ports given.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        settings = kDefaultSettings;
        start({1});
    }

    // A test may call this again to change the ports. The files in c_ survive that, but the
    // settings do not, since a new machine puts the program's state back to its initial values.
    // The old machine has to go first because it was given a pointer into the drives_ object
    // replaced on the next line.
    void start(const std::vector<int>& ports) {
        pc_.reset();
        drives_ = std::make_unique<host::Drives>();
        std::string error;
        ASSERT_EQ(drives_->map('C', c_.path(), &error), 0) << error;
        test::FakePcOptions options = test::with_ports(ports);
        options.dos = &drives_->dos();
        pc_ = std::make_unique<test::FakePc>(options);
    }

    // Members are destroyed in reverse order, so the machine goes before the drives it points
    // into, and the drives before the directory they map.
    test::DriveDir c_;
    std::unique_ptr<host::Drives> drives_;
    std::unique_ptr<test::FakePc> pc_;
};

TEST_F(SettingsFile, SavedFileHoldsTheSixFieldsAndTheText) {
    settings = Settings{2, 2, 4, 2, 0, 2};
    save_settings();
    // The explicit 12 is needed because the words contain zero bytes, and a plain literal would
    // end at the first of them.
    const std::string expected = std::string("\x02\x00\x02\x00\x04\x00\x02\x00\x00\x00\x02\x00", 12) + kSettingsText;
    ASSERT_EQ(expected.size(), 32u);
    EXPECT_EQ(c_.contents("ZANTHIR.DAT"), expected);
}

TEST_F(SettingsFile, SavingReplacesALongerFile) {
    // 100 bytes is more than the 32 a save writes, so leftover x characters would show if the old
    // contents were not cut off.
    c_.file("ZANTHIR.DAT", std::string(100, 'x'));
    save_settings();
    EXPECT_EQ(c_.contents("ZANTHIR.DAT"), le_words({1, 1, 1, 1, 1, 1}) + kSettingsText);
}

TEST_F(SettingsFile, ASavedManualPortIsUsedWhateverTheBiosTableSays) {
    settings = Settings{2, 2, 4, 2, 0, 2};
    save_settings();
    settings = kDefaultSettings;
    // Port 2 is absent here and the highest present is 3, so ending with 2 shows that the saved
    // manual mode (2) was obeyed.
    start({1, 3});
    load_settings();
    auto_select_port();
    EXPECT_TRUE(same(settings, Settings{2, 2, 4, 2, 0, 2})) << describe(settings);
}

TEST_F(SettingsFile, WithoutAFileTheDefaultsStayAndTheHighestPortIsTaken) {
    start({1, 3});
    load_settings();
    auto_select_port();
    EXPECT_TRUE(same(settings, Settings{1, 3, 1, 1, 1, 1})) << describe(settings);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct LoadCase {
    const char* name;
    std::string contents;
    Settings expected;
};

class SettingsLoad : public SettingsFile, public ::testing::WithParamInterface<LoadCase> {};

// SetUp has put the defaults in place, so a field the file does not reach is expected to be 1.
TEST_P(SettingsLoad, ReadsTheFieldsTheFileReachesAndKeepsTheirValuesInRange) {
    const LoadCase& c = GetParam();
    c_.file("ZANTHIR.DAT", c.contents);
    load_settings();
    EXPECT_TRUE(same(settings, c.expected)) << describe(settings);
}

// Fields fall back one at a time: in port7_divisor3_sound9 the port, divisor and sound return to
// 1, while mode 2, method 2 and style 0 are kept. The divisor is a set (1, 2, 4, 6), not a range,
// so 3 and 5 fail between valid values. 0x0106 has the valid low byte 6 and fails only if the
// whole word is tested. Sound and style accept 0, which is why their value just below the range is
// -1.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoad,
    ::testing::Values(
        LoadCase{"empty", "", {1, 1, 1, 1, 1, 1}},
        LoadCase{"four_bytes_mode_and_port", le_words({2, 3}), {2, 3, 1, 1, 1, 1}},
        // The third byte reaches the port's low byte only.
        LoadCase{"three_bytes", le_words({2}) + "\x04", {2, 4, 1, 1, 1, 1}},
        LoadCase{"fields_only", le_words({2, 4, 6, 2, 2, 0}), {2, 4, 6, 2, 2, 0}},
        LoadCase{"text_not_compared", le_words({1, 2, 2, 2, 0, 2}) + std::string(20, '?'), {1, 2, 2, 2, 0, 2}},
        LoadCase{"long_file", le_words({2, 1, 4, 1, 2, 1}) + std::string(5000, '\xFF'), {2, 1, 4, 1, 2, 1}},
        LoadCase{"port7_divisor3_sound9", le_words({2, 7, 3, 2, 9, 0}), {2, 1, 1, 2, 1, 0}},
        LoadCase{"all_minus_one", le_words({-1, -1, -1, -1, -1, -1}), {1, 1, 1, 1, 1, 1}},
        LoadCase{"just_past_each_range", le_words({3, 5, 7, 3, 3, 3}), {1, 1, 1, 1, 1, 1}},
        LoadCase{"just_below_each_range", le_words({0, 0, 0, 0, -1, -1}), {1, 1, 1, 1, 1, 1}},
        LoadCase{"divisor_5", le_words({1, 4, 5, 1, 0, 2}), {1, 4, 1, 1, 0, 2}},
        LoadCase{"divisor_0x0106", le_words({2, 3, 0x0106, 2, 2, 1}), {2, 3, 1, 2, 2, 1}},
        LoadCase{"each_range_end", le_words({2, 4, 6, 2, 2, 2}), {2, 4, 6, 2, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, AShortFileLeavesTheBytesItDoesNotReachAsTheyWere) {
    settings = Settings{2, 4, 0x0206, 2, 2, 0};
    c_.file("ZANTHIR.DAT", le_words({1, 2}) + "\x04");
    load_settings();
    // Divisor: low byte 04 from the file, high byte 02 kept: 0x0204 is no
    // divisor, so it falls back to its default.
    EXPECT_TRUE(same(settings, Settings{1, 2, 1, 2, 2, 0})) << describe(settings);

    // Same file, but now the divisor's kept high byte is 00, so the low byte 04 gives 0x0004, a
    // valid divisor.
    settings = Settings{2, 4, 6, 2, 2, 0};
    c_.file("ZANTHIR.DAT", le_words({1, 2}) + "\x04");
    load_settings();
    EXPECT_TRUE(same(settings, Settings{1, 2, 4, 2, 2, 0})) << describe(settings);
}

TEST_F(SettingsFile, FilesOfAnyLengthAndContentLoadIntoRange) {
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 39, so files end inside the fields, inside the text and past byte
        // 32.
        std::string contents(random() % 40, '\0');
        // Five bytes in eight are drawn from 0 to 7, which makes valid words and near misses
        // common; purely random bytes would nearly always be out of range.
        for (char& ch : contents) ch = static_cast<char>(random() % 8 < 5 ? random() % 8 : random());
        c_.file("ZANTHIR.DAT", contents);
        // Without this a short file would keep values from the round before, and a failure would
        // depend on more than the contents of one file.
        settings = kDefaultSettings;
        load_settings();
        const Settings s = settings;
        SCOPED_TRACE(describe(s));
        EXPECT_TRUE(s.port_mode == 1 || s.port_mode == 2);
        EXPECT_TRUE(s.port >= 1 && s.port <= 4);
        EXPECT_TRUE(s.transfer_divisor == 1 || s.transfer_divisor == 2 || s.transfer_divisor == 4 ||
                    s.transfer_divisor == 6);
        EXPECT_TRUE(s.transfer_method == 1 || s.transfer_method == 2);
        EXPECT_TRUE(s.sound >= 0 && s.sound <= 2);
        EXPECT_TRUE(s.window_style >= 0 && s.window_style <= 2);
        if (HasFailure()) break;
    }
    EXPECT_EQ(drives_->dos().open_handles(), 0);
}

TEST_F(SettingsFile, ADirectoryInThePlaceOfTheFileIsNeitherReadNorReplaced) {
    c_.dir("ZANTHIR.DAT");
    // No field holds its default, so a load that reset the record instead of leaving it alone
    // would be noticed.
    settings = Settings{2, 3, 4, 2, 0, 0};
    load_settings();
    EXPECT_TRUE(same(settings, Settings{2, 3, 4, 2, 0, 0})) << describe(settings);
    save_settings();
    EXPECT_EQ(c_.names("ZANTHIR.DAT").size(), 0u);
    EXPECT_EQ(drives_->dos().open_handles(), 0);
}

TEST_F(SettingsFile, AReadOnlyFileIsReadButNotOverwritten) {
    const std::string original = le_words({2, 2, 2, 2, 2, 2}) + kSettingsText;
    c_.file("ZANTHIR.DAT", original).read_only("ZANTHIR.DAT");
    load_settings();
    EXPECT_TRUE(same(settings, Settings{2, 2, 2, 2, 2, 2})) << describe(settings);
    // The defaults differ from the file in all six fields, so a save that got through would change
    // the contents.
    settings = kDefaultSettings;
    save_settings();
    EXPECT_EQ(c_.contents("ZANTHIR.DAT"), original);
    EXPECT_EQ(drives_->dos().open_handles(), 0);
}

struct PortCase {
    const char* name;
    std::vector<int> present;
    int16_t mode;
    int16_t port_before;
    int16_t port_after;
};

class PortChoice : public SettingsFile, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortChoice, AutomaticTakesTheHighestPresentPortAndManualKeepsItsOwn) {
    const PortCase& c = GetParam();
    // The machine has to be started before the fields are set, because installing it resets the
    // settings.
    start(c.present);
    settings.port_mode = c.mode;
    settings.port = c.port_before;
    auto_select_port();
    EXPECT_EQ(settings.port, c.port_after);
    EXPECT_EQ(settings.port_mode, c.mode);
}

// In auto_1_2 the port drops from 4 to 2: the old value plays no part in automatic mode. In
// auto_1_3 the gap at port 2 does not end the search. Manual mode keeps even a port that is
// absent, and manual_with_none keeps 4 with no operator there to answer an error screen.
INSTANTIATE_TEST_SUITE_P(BiosTable, PortChoice,
                         ::testing::Values(PortCase{"auto_1", {1}, 1, 1, 1}, PortCase{"auto_2", {2}, 1, 1, 2},
                                           PortCase{"auto_1_3", {1, 3}, 1, 1, 3},
                                           PortCase{"auto_1_2", {1, 2}, 1, 4, 2},
                                           PortCase{"auto_2_4", {2, 4}, 1, 1, 4},
                                           PortCase{"auto_all", {1, 2, 3, 4}, 1, 2, 4},
                                           PortCase{"manual_3_with_only_1", {1}, 2, 3, 3},
                                           PortCase{"manual_1_with_1_3", {1, 3}, 2, 1, 1},
                                           PortCase{"manual_with_none", {}, 2, 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, WithNoPortTheOperatorIsToldAndPort1Stays) {
    start({});
    init_colour_scheme();
    enter_program_screen();
    // Starting from 3 shows that the port is set to 1 when none is found, not merely left at its
    // default.
    settings.port = 3;
    test::ScriptedOperator op(*pc_);
    // The answer is scripted before the call, since auto_select_port shows the message and takes
    // the key before it returns.
    op.when(19, 20, "E R R O R   -   NO Serial Port FOUND   -", {test::key(' ')});
    auto_select_port();
    EXPECT_TRUE(op.done()) << op.pending();
    EXPECT_EQ(settings.port, 1);
    // The key that dismissed the message must be used up, or the next screen would receive it.
    EXPECT_TRUE(pc_->console().keys.empty());
}

}  // namespace
