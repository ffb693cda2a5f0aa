// Directory search over a real host directory: what find first / find next
// return, in which order, under which attribute masks and patterns, and that
// nested searches (a tree scan holds one per level) keep their places.
#include <cstring>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "pc/pc.h"

namespace {

using dostest::DosTest;
using Names = std::vector<std::string>;

// Whole searches are run and the names found are compared, in order, with literal lists. find
// first fills a FindData and find next goes on from that same struct, until a nonzero result ends
// the loop; an empty list can therefore mean an error as well as no match. Tests that care about
// the error code, size, time or attribute call the two functions themselves. walk nests such loops
// with one FindData per level, so an outer search must still know its place after many inner ones
// have run.
Names search(const char* pattern, uint8_t mask) {
    Names out;
    pc::FindData f;
    for (int r = pc::dos_find_first(pattern, mask, &f); r == 0; r = pc::dos_find_next(&f)) out.push_back(f.name);
    return out;
}

class DosFind : public DosTest {};

TEST_F(DosFind, RootHasNoDotEntriesSubdirectoryListsThemFirst) {
    c_.dir("dos/temp").file("readme.txt", "x").file("AUTOEXEC.BAT").file("dos/edit.com");
    // Names come back sorted, files and directories mixed, whatever order they were made in.
    EXPECT_EQ(search("C:/*.*", 0x3F), (Names{"AUTOEXEC.BAT", "DOS", "README.TXT"}));
    EXPECT_EQ(search("C:/DOS/*.*", 0x3F), (Names{".", "..", "EDIT.COM", "TEMP"}));
    // An empty subdirectory still yields its two dot entries.
    EXPECT_EQ(search("C:/DOS/TEMP/*.*", 0x3F), (Names{".", ".."}));
    // Plain files only: the dot entries are directories.
    EXPECT_EQ(search("C:/DOS/*.*", 0x00), (Names{"EDIT.COM"}));
}

TEST_F(DosFind, EntriesCarrySizeTimeDateAndAttributes) {
    // 70000 does not fit in 16 bits, so a size cut short would be noticed.
    c_.file_of_size("DATA.BIN", 70000).time("DATA.BIN", 1995, 7, 4, 13, 5, 8);
    c_.file("LOCKED.TXT", "abc").read_only("LOCKED.TXT");
    c_.file(".profile", "p").dir("SUB").time("SUB", 2001, 2, 3, 4, 5, 6);
    c_.file("OLD.TXT").time("OLD.TXT", 1975, 6, 1, 10, 0, 0);
    struct Expected {
        const char* name;
        uint8_t attribute;
        uint32_t size;
        uint16_t time;  // 0xFFFF: not checked
        uint16_t date;
    };
    // Listed in the order the search returns them. ".profile" loses its dot, is cut to six letters
    // plus ~1 and counts as hidden. The time of SUB, 04:05:06 in 2001, packs as seconds 3 and year
    // 21.
    const Expected expected[] = {
        {"DATA.BIN", pc::kAttrArchive, 70000, (13 << 11) | (5 << 5) | 4, (15 << 9) | (7 << 5) | 4},
        {"LOCKED.TXT", pc::kAttrArchive | pc::kAttrReadOnly, 3, 0xFFFF, 0xFFFF},
        {"OLD.TXT", pc::kAttrArchive, 0, 0, (1 << 5) | 1},  // before 1980: 1 January 1980
        {"PROFIL~1", pc::kAttrArchive | pc::kAttrHidden, 1, 0xFFFF, 0xFFFF},
        {"SUB", pc::kAttrDirectory, 0, (4 << 11) | (5 << 5) | 3, (21 << 9) | (2 << 5) | 3},
    };
    pc::FindData f;
    // Mask 0x37 asks for everything except the volume label, bit 0x08.
    int r = pc::dos_find_first("C:\\*.*", 0x37, &f);
    for (const auto& e : expected) {
        ASSERT_EQ(r, 0) << e.name;
        EXPECT_STREQ(f.name, e.name);
        EXPECT_EQ(f.attribute, e.attribute) << e.name;
        EXPECT_EQ(f.size, e.size) << e.name;
        // Entries whose time the test did not set carry the moment of their creation, which cannot
        // be predicted.
        if (e.time != 0xFFFF) {
            EXPECT_EQ(f.time, e.time) << e.name;
        }
        if (e.date != 0xFFFF) {
            EXPECT_EQ(f.date, e.date) << e.name;
        }
        r = pc::dos_find_next(&f);
    }
    // Running out exactly here proves that there was no sixth entry.
    EXPECT_EQ(r, -pc::kDosNoMoreFiles);
}

// "." shows the directory itself and ".." its parent; one in the root has
// no parent to show but itself.
TEST_F(DosFind, DotEntriesCarryTheirDirectoriesTimes) {
    // All directories are made before any time is set, because creating an entry renews the time
    // of the directory that holds it.
    c_.dir("DOS/TEMP/DEEP");
    c_.time("DOS", 1991, 1, 1, 1, 1, 2).time("DOS/TEMP", 1992, 2, 2, 2, 2, 4);
    c_.time("DOS/TEMP/DEEP", 1993, 3, 3, 3, 3, 6);
    // The years differ at each level, so the date alone tells which directory an entry describes;
    // 1991 gives a year field of 11.
    auto dos_date = [](int year, int month, int day) {
        return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    };
    struct Case {
        const char* pattern;
        uint16_t self;
        uint16_t parent;
    };
    const Case cases[] = {
        {"C:/DOS/*.*", dos_date(1991, 1, 1), dos_date(1991, 1, 1)},
        {"C:/DOS/TEMP/*.*", dos_date(1992, 2, 2), dos_date(1991, 1, 1)},
        {"C:/DOS/TEMP/DEEP/*.*", dos_date(1993, 3, 3), dos_date(1992, 2, 2)},
    };
    // The first two results must be the dot entries in this order, so one find first and one find
    // next reach both.
    for (const Case& c : cases) {
        pc::FindData f;
        ASSERT_EQ(pc::dos_find_first(c.pattern, 0x37, &f), 0) << c.pattern;
        EXPECT_STREQ(f.name, ".");
        EXPECT_EQ(f.date, c.self) << c.pattern;
        ASSERT_EQ(pc::dos_find_next(&f), 0) << c.pattern;
        EXPECT_STREQ(f.name, "..");
        EXPECT_EQ(f.date, c.parent) << c.pattern;
    }
}

// The names are in search order; an empty list means that the search finds nothing.
struct MaskCase {
    uint8_t mask;
    Names names;
};

TEST_F(DosFind, MaskAddsHiddenAndDirectoryEntriesToPlainFiles) {
    c_.file("A.TXT").file(".hid").dir("SUB").file("RO.TXT").read_only("RO.TXT");
    // The read-only bit 0x01 and the archive bit 0x20 filter nothing: RO.TXT is listed under mask
    // 0 too. Bits 0x02 and 0x10 add hidden files and directories to the plain ones.
    const MaskCase cases[] = {
        {0x00, {"A.TXT", "RO.TXT"}},
        {0x01, {"A.TXT", "RO.TXT"}},
        {0x20, {"A.TXT", "RO.TXT"}},
        {0x02, {"A.TXT", "HID~1", "RO.TXT"}},
        {0x10, {"A.TXT", "RO.TXT", "SUB"}},
        {0x37, {"A.TXT", "HID~1", "RO.TXT", "SUB"}},
        {0x3F, {"A.TXT", "HID~1", "RO.TXT", "SUB"}},
        {0x08, {}},  // no volume label on this drive
    };
    // The mask is converted for the message because a uint8_t would be printed as a character.
    for (const auto& c : cases) EXPECT_EQ(search("C:/*.*", c.mask), c.names) << int(c.mask);
}

TEST_F(DosFind, VolumeLabelLeadsTheRootOnlyWhenAskedFor) {
    // Starting again maps C: anew, this time with a label, over the same host directory.
    start("ZDISK");
    c_.file("A.TXT").dir("SUB");
    EXPECT_EQ(search("C:/*.*", 0x3F), (Names{"ZDISK", "A.TXT", "SUB"}));
    EXPECT_EQ(search("C:/*.*", 0x37), (Names{"A.TXT", "SUB"}));
    // Mask 0x08 on its own is a special case that returns the label alone, without the plain files
    // other masks include.
    EXPECT_EQ(search("C:/*.*", 0x08), (Names{"ZDISK"}));
    EXPECT_EQ(search("C:/SUB/*.*", 0x3F), (Names{".", ".."}));
    pc::FindData f;
    ASSERT_EQ(pc::dos_find_first("C:/*.*", 0x3F, &f), 0);
    EXPECT_EQ(f.attribute, pc::kAttrVolume);
}

TEST_F(DosFind, PatternsSelectWithDosWildcards) {
    c_.file("dos/edit.com").file("dos/a.bat").file("dos/ab.bat").file("dos/abc.bat").file("dos/readme");
    EXPECT_EQ(search("C:/DOS/*.BAT", 0x37), (Names{"A.BAT", "AB.BAT", "ABC.BAT"}));
    // A question mark also matches the blank padding, so A.BAT fits as well as AB.BAT, while
    // ABC.BAT is one letter too long.
    EXPECT_EQ(search("c:\\dos\\a?.bat", 0x37), (Names{"A.BAT", "AB.BAT"}));
    // Without a dot the pattern asks for an empty extension, which leaves out EDIT.COM and the
    // .BAT files.
    EXPECT_EQ(search("C:/DOS/*", 0x37), (Names{".", "..", "README"}));
    EXPECT_EQ(search("C:/DOS/EDIT.COM", 0x37), (Names{"EDIT.COM"}));
    ASSERT_EQ(pc::dos_change_directory("C:\\DOS"), 0);
    EXPECT_EQ(search("*.COM", 0x37), (Names{"EDIT.COM"}));
}

TEST_F(DosFind, BadSearchesFailWithTheDosError) {
    c_.file("README.TXT").dir("DOS");
    pc::FindData f;
    // A well-formed pattern without a match gives "no more files". The rest are path errors: a
    // missing directory, an unmapped drive, a climb above the root, a file used as a directory, no
    // pattern after the separator, and names that break the 8.3 rules.
    struct Case {
        const char* pattern;
        int error;
    } cases[] = {
        {"C:/NODIR/*.*", pc::kDosPathNotFound},     {"Q:/*.*", pc::kDosPathNotFound},
        {"C:/../*.*", pc::kDosPathNotFound},        {"C:/README.TXT/*.*", pc::kDosPathNotFound},
        {"C:/*.XYZ", pc::kDosNoMoreFiles},          {"C:/DOS/", pc::kDosPathNotFound},
        {"C:/A B/*.*", pc::kDosPathNotFound},       {"C:/*.TOOLONG", pc::kDosPathNotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(pc::dos_find_first(c.pattern, 0x3F, &f), -c.error) << c.pattern;
}

TEST_F(DosFind, SearchStateTravelsWithTheFindData) {
    c_.file("A").file("B").file("C");
    pc::FindData f;
    ASSERT_EQ(pc::dos_find_first("C:/*.*", 0, &f), 0);
    EXPECT_STREQ(f.name, "A");
    // Copying the struct splits the search in two. Were the place kept elsewhere, the second find
    // next would return C instead of B.
    pc::FindData copy = f;
    ASSERT_EQ(pc::dos_find_next(&f), 0);
    ASSERT_EQ(pc::dos_find_next(&copy), 0);
    EXPECT_STREQ(f.name, "B");
    EXPECT_STREQ(copy.name, "B");
    ASSERT_EQ(pc::dos_find_next(&f), 0);
    EXPECT_EQ(pc::dos_find_next(&f), -pc::kDosNoMoreFiles);
    // Asking again after the end gives the same answer and does not start over.
    EXPECT_EQ(pc::dos_find_next(&f), -pc::kDosNoMoreFiles);

    pc::FindData garbage;
    // A struct that no find first has filled must be answered with an error, whether its bytes are
    // arbitrary or, as below, all zero.
    std::memset(&garbage, 0x5A, sizeof garbage);
    EXPECT_EQ(pc::dos_find_next(&garbage), -pc::kDosNoMoreFiles);
    pc::FindData blank{};
    EXPECT_EQ(pc::dos_find_next(&blank), -pc::kDosNoMoreFiles);
}

// Walks a tree the way a tree scan does: one search per level, each level
// listed in full before its parent's search goes on.
void walk(const std::string& path, int depth, Names* seen) {
    pc::FindData f;
    for (int r = pc::dos_find_first((path + "/*.*").c_str(), 0x37, &f); r == 0; r = pc::dos_find_next(&f)) {
        // Following "." would list the same directory again and ".." would climb back up. Testing
        // the first character is enough, since other DOS names cannot start with a dot.
        if (!(f.attribute & pc::kAttrDirectory) || f.name[0] == '.') continue;
        seen->push_back(path + "/" + f.name);
        // The inner walk runs to its end before this level's find next. The limit lies above the
        // test's 20 levels and stops a walk that loops.
        if (depth < 24) walk(path + "/" + f.name, depth + 1, seen);
    }
}

TEST_F(DosFind, NestedSearchesKeepTheirPlacesMoreLevelsDeepThanAreCached) {
    // 20 levels, each with two subdirectories: "A" goes deeper, "B" is a leaf.
    std::string host = "";
    Names expected;
    std::string dos = "C:";
    for (int level = 0; level < 20; ++level) {
        // The F file at each level has to be passed over by walk, which records directories alone.
        c_.dir(host + "B").file(host + "F" + std::to_string(level));
        host += "A/";
        c_.dir(host);
    }
    for (int level = 0; level < 20; ++level) {
        expected.push_back(dos + "/A");
        // The path grows to 42 characters, 46 with the pattern, which stays within the DOS limit
        // for a path.
        dos += "/A";
    }
    // Depth-first: the "A" chain first, then on the way back each level's "B".
    std::string back = dos;
    for (int level = 19; level >= 0; --level) {
        // Dropping the last two characters, "/A", gives the parent, whose B comes next once the A
        // below it is finished.
        back = back.substr(0, back.size() - 2);
        expected.push_back(back + "/B");
    }
    Names seen;
    // At the deepest point 21 searches are under way together. One that lost its place would skip
    // its B or report an A twice.
    walk("C:", 0, &seen);
    EXPECT_EQ(seen, expected);
}

}  // namespace
