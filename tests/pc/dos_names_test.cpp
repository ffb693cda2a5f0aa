// DOS names, search patterns, path texts and packed times: the pure rules
// the DOS model is built on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc/dos_names.h"
#include "pc/dos_paths.h"
#include "pc/dos_time.h"
#include "pc/pc.h"

namespace {

// Tables of inputs and expected results drive functions that need neither a machine nor a drive.
// Names are handled in two forms: normalize_name gives upper-case text, while pattern_to_fcb and
// name_to_fcb give the blank-padded form that fcb_match compares. Paths go through two steps:
// split_path cuts the text into parts, letting dots and wildcards through, and walk_parts then
// applies the parts to a starting DosPath and refuses bad names. Times are packed into two 16-bit
// words and unpacked again.
struct NameCase {
    const char* text;
    const char* dos;  // nullptr: refused
};

TEST(DosNames, NormalizeAcceptsDosNamesAndRefusesTheRest) {
    // Some refusals are about length and not characters: "$~!#%&'()-" has ten characters without a
    // dot, while nearly the same ones split eight and three are accepted. A final dot, as in
    // "FOO.", is dropped.
    const NameCase cases[] = {
        {"README.TXT", "README.TXT"},  {"readme.txt", "README.TXT"}, {"ZanThir.Dat", "ZANTHIR.DAT"},
        {"A", "A"},                    {"FOO.", "FOO"},              {"12345678.123", "12345678.123"},
        {"$~!#%&'()-", nullptr},       {"$~!#%&'(.)-@", "$~!#%&'(.)-@"}, {"{A}^_`.@", "{A}^_`.@"},
        {"", nullptr},                 {".TXT", nullptr},            {"123456789", nullptr},
        {"NAME.TEXT", nullptr},        {"A.B.C", nullptr},           {"MY FILE", nullptr},
        {"A*", nullptr},               {"A?.TXT", nullptr},          {"A+B", nullptr},
        {"A,B", nullptr},              {"A;B", nullptr},             {"A=B", nullptr},
        {"A[1]", nullptr},             {"A|B", nullptr},             {"A:B", nullptr},
        {"A\"B", nullptr},             {"A<B", nullptr},             {"A\x01", nullptr},
        {"\xC3\xA9T\xC3\xA9", nullptr}, {".", nullptr},              {"..", nullptr},
    };
    for (const auto& c : cases) {
        // The filler text makes a call that reports success without writing a name fail the
        // comparison.
        char out[pc::kDosNameSize] = "unchanged";
        const int r = pc::normalize_name(c.text, std::strlen(c.text), out);
        if (c.dos) {
            EXPECT_EQ(r, 0) << c.text;
            EXPECT_STREQ(out, c.dos) << c.text;
        } else {
            EXPECT_EQ(r, -1) << c.text;
        }
    }
}

struct MatchCase {
    const char* pattern;
    const char* name;
    bool match;
};

TEST(DosNames, PatternsMatchAsDosSearchesDo) {
    const MatchCase cases[] = {
        {"*.*", "README.TXT", true},   {"*.*", "NOEXT", true},       {"*.*", ".", true},
        {"*.*", "..", true},           {"*", "NOEXT", true},         {"*", "README.TXT", false},
        {"*.TXT", "README.TXT", true}, {"*.txt", "README.TXT", true}, {"*.TXT", "README.TX", false},
        {"R*.T*", "README.TXT", true}, {"A?.TXT", "A.TXT", true},    {"A?.TXT", "AB.TXT", true},
        {"A?.TXT", "ABC.TXT", false},  {"????????.???", "X.Y", true}, {"README.TXT", "README.TXT", true},
        {"README", "README.TXT", false}, {"RE*ME.TXT", "README.TXT", true},  // DOS drops what follows a star
        {"RE*ME.TXT", "RED.TXT", true}, {"*.", "NOEXT", true},       {"*.", "A.B", false},
        {"..", "..", true},            {"..", ".", false},           {".", ".", true},
    };
    for (const auto& c : cases) {
        char pattern[pc::kFcbNameSize], fcb[pc::kFcbNameSize];
        // Asserted, because a refused pattern leaves nothing meaningful to compare.
        ASSERT_EQ(pc::pattern_to_fcb(c.pattern, std::strlen(c.pattern), pattern), 0) << c.pattern;
        pc::name_to_fcb(c.name, fcb);
        EXPECT_EQ(pc::fcb_match(pattern, fcb), c.match) << c.pattern << " vs " << c.name;
    }
}

TEST(DosNames, PatternsWithCharactersDosRefusesAreRefused) {
    // "NINECHARS.*" has nine characters before the dot and "*.TEXT" four after it, so wildcards do
    // not excuse a field that is too long.
    for (const char* p : {"", "A B", "A+*", "*.TEXT", "NINECHARS.*", "A.B.C", ".TXT"}) {
        char fcb[pc::kFcbNameSize];
        EXPECT_EQ(pc::pattern_to_fcb(p, std::strlen(p), fcb), -1) << p;
    }
}

TEST(DosNames, PaddedFormRoundTrips) {
    for (const char* name : {"A", "README.TXT", "12345678.123", "X.Y", ".", ".."}) {
        char fcb[pc::kFcbNameSize], back[pc::kDosNameSize];
        pc::name_to_fcb(name, fcb);
        pc::fcb_to_name(fcb, back);
        // The dot names are converted both ways, but their result is not compared.
        if (name[0] != '.') {
            EXPECT_STREQ(back, name);
        }
    }
    char fcb[pc::kFcbNameSize];
    pc::name_to_fcb("AB.C", fcb);
    // AB is padded to eight and C to three, which makes eleven characters; the dot itself is not
    // stored.
    EXPECT_EQ(std::string(fcb, pc::kFcbNameSize), "AB      C  ");
}

// When result is -1 the remaining fields are placeholders, since the loop moves on before it reads
// them.
struct SplitCase {
    const char* text;
    int result;
    // Counted from A as 0, so C is 2 and D is 3; -1 means that the text names no drive.
    int drive;
    bool absolute;
    bool trailing;
    std::vector<std::string> parts;
};

TEST(DosPaths, SplitTakesEitherSeparatorAndAnOptionalDrive) {
    // These two strings must outlive the table, which keeps pointers into them. They mark the
    // length limit: 3 + 76 = 79 characters are accepted and 80 are refused.
    const std::string eighty(80, 'A');
    const std::string seventy_nine = "C:\\" + std::string(76, 'A');
    // "C:" alone is relative and "C:\" absolute, both without parts. A trailing separator is
    // reported after a part, as in "C:/DOS\", but not for the root's own. Doubled separators are
    // refused, as an empty part would lie between them.
    const SplitCase cases[] = {
        {"C:/DIR/*.*", 0, 2, true, false, {"DIR", "*.*"}},
        {"C:\\DOS\\TEMP", 0, 2, true, false, {"DOS", "TEMP"}},
        {"C:/DOS\\NEW", 0, 2, true, false, {"DOS", "NEW"}},
        {"d:file.txt", 0, 3, false, false, {"file.txt"}},
        {"ZANTHIR.DAT", 0, -1, false, false, {"ZANTHIR.DAT"}},
        {"C:", 0, 2, false, false, {}},
        {"C:\\", 0, 2, true, false, {}},
        {"\\", 0, -1, true, false, {}},
        {"", 0, -1, false, false, {}},
        {"C:/DOS\\", 0, 2, true, true, {"DOS"}},
        {"..\\X", 0, -1, false, false, {"..", "X"}},
        {"C:\\\\DOS", -1, 0, false, false, {}},
        {"C:/DOS//X", -1, 0, false, false, {}},
        {"1:\\X", -1, 0, false, false, {}},
        {eighty.c_str(), -1, 0, false, false, {}},
        {seventy_nine.c_str(), 0, 2, true, false, {std::string(76, 'A')}},
    };
    for (const auto& c : cases) {
        pc::PathText t;
        const int r = pc::split_path(c.text, &t);
        ASSERT_EQ(r, c.result) << c.text;
        if (r < 0) continue;
        EXPECT_EQ(t.drive, c.drive) << c.text;
        EXPECT_EQ(t.absolute, c.absolute) << c.text;
        EXPECT_EQ(t.trailing_separator, c.trailing) << c.text;
        std::vector<std::string> parts;
        // Each part is taken by its start and length, so no terminator is assumed after it.
        for (int i = 0; i < t.count; ++i) parts.emplace_back(t.part[i], t.length[i]);
        EXPECT_EQ(parts, c.parts) << c.text;
    }
}

struct WalkCase {
    const char* text;
    int result;
    const char* path;  // "A\B" after walking from DOS\TEMP
};

TEST(DosPaths, WalkResolvesDotsAndNeverClimbsAboveTheRoot) {
    // Two ".." reach the root, whose path is empty, and a third fails even when a later part would
    // lead back down, as in "..\..\..\DOS". In "A\..\B" the A cancels out without having to exist,
    // because no disk is consulted.
    const WalkCase cases[] = {
        {"X", 0, "DOS\\TEMP\\X"},         {"..", 0, "DOS"},          {"..\\..", 0, ""},
        {"..\\..\\..", -pc::kDosPathNotFound, ""}, {".\\x.y", 0, "DOS\\TEMP\\X.Y"},
        {"..\\..\\..\\DOS", -pc::kDosPathNotFound, ""}, {"A B", -pc::kDosPathNotFound, ""},
        {"...", -pc::kDosPathNotFound, ""}, {"A\\..\\B", 0, "DOS\\TEMP\\B"},
    };
    for (const auto& c : cases) {
        pc::PathText t;
        ASSERT_EQ(pc::split_path(c.text, &t), 0) << c.text;
        pc::DosPath p;
        // The starting directory DOS\TEMP is built by hand; walk_parts then changes this same
        // struct.
        p.depth = 2;
        std::strcpy(p.part[0], "DOS");
        std::strcpy(p.part[1], "TEMP");
        const int r = pc::walk_parts(t, 0, t.count, &p);
        EXPECT_EQ(r, c.result) << c.text;
        if (r < 0) continue;
        char text[80];
        pc::path_to_text(p, text, sizeof text);
        EXPECT_STREQ(text, c.path) << c.text;
        // The text leaves out the drive, while the full length adds 3 for a prefix such as "C:\":
        // 13 for DOS\TEMP\X and 3 for the root.
        EXPECT_EQ(pc::full_path_length(p), 3 + static_cast<int>(std::strlen(c.path))) << c.text;
    }
}

struct TimeCase {
    pc::DosDateTime t;
    uint16_t time;
    uint16_t date;
};

TEST(DosTime, PackedWordsHoldFieldsInTheirBits) {
    // Seconds are halved and rounded down, so 7 becomes 3 and 59 becomes 29. The seven-bit year
    // ends at 1980 + 127 = 2107. Dates outside the range move to its nearest end as a whole: June
    // 2200 becomes the last moment of 2107, not June of that year.
    const TimeCase cases[] = {
        {{1995, 7, 4, 13, 5, 7}, (13 << 11) | (5 << 5) | 3, (15 << 9) | (7 << 5) | 4},
        {{2000, 1, 1, 0, 30, 0}, (0 << 11) | (30 << 5), (20 << 9) | (1 << 5) | 1},
        {{1980, 1, 1, 0, 0, 0}, 0, (1 << 5) | 1},
        {{2107, 12, 31, 23, 59, 59}, (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31},
        {{1979, 12, 31, 23, 59, 59}, 0, (1 << 5) | 1},  // before 1980: 1 January 1980
        {{1970, 1, 1, 0, 0, 0}, 0, (1 << 5) | 1},
        {{2200, 6, 1, 12, 0, 0}, (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31},
    };
    for (const auto& c : cases) {
        uint16_t time = 0, date = 0;
        pc::pack_dos_time(c.t, &time, &date);
        EXPECT_EQ(time, c.time) << c.t.year << "-" << c.t.month;
        EXPECT_EQ(date, c.date) << c.t.year << "-" << c.t.month;
    }
}

TEST(DosTime, UnpackReversesPackAndMendsImpossibleFields) {
    // The stored 3 comes back as 6 seconds, so an odd second does not survive the round trip.
    const pc::DosDateTime t = pc::unpack_dos_time((13 << 11) | (5 << 5) | 3, (15 << 9) | (7 << 5) | 4);
    EXPECT_EQ(t.year, 1995);
    EXPECT_EQ(t.month, 7);
    EXPECT_EQ(t.day, 4);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 6);
    // Month 0, day 0, hour 31, minute 63, seconds 62: all brought into range.
    const pc::DosDateTime odd = pc::unpack_dos_time(0xFFFF, (5 << 9) | (0 << 5) | 0);
    EXPECT_EQ(odd.year, 1985);
    EXPECT_EQ(odd.month, 1);
    EXPECT_EQ(odd.day, 1);
    EXPECT_EQ(odd.hour, 23);
    EXPECT_EQ(odd.minute, 59);
    EXPECT_EQ(odd.second, 58);
}

}  // namespace
