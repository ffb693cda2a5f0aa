// The file scans, the search pattern, the names the commands read, and the
// date and time texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_screen_fixture.h"
#include "files/file_display.h"
#include "screen/text.h"

namespace {

using filestest::FilesScreenTest;

// Checks how directory scans fill the shared file_list and file_count, how a selected path becomes
// a search pattern, how entry names are copied out, and how packed dates and times are drawn.
// Scans that should find something run on a drive that is filled first and then started; the other
// tests put entries in the list directly. The helper below turns the list into texts such as "SUB
// 10", the name and the attribute byte in hex, so that one comparison covers names, attributes,
// order and count.
std::vector<std::string> names_and_attributes() {
    std::vector<std::string> out;
    for (int i = 0; i < file_count; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%s %02X", file_list[i]->name, file_list[i]->attributes);
        out.push_back(text);
    }
    return out;
}

class FileScan : public FilesScreenTest {};

// The root's search gives the volume label first; a subdirectory's gives
// "." and "..". Only the plain scan leaves directories and the label out.
TEST_F(FileScan, AllEntriesOrPlainFilesOnly) {
    c_.file("A.TXT", "12345").dir("SUB").file("SUB/B.TXT", "x");
    c_.time("A.TXT", 1995, 7, 4, 13, 5, 0);
    start("DISK1");

    // The count takes in the label and the directory, but not SUB/B.TXT: a scan stays in the one
    // directory it is given.
    EXPECT_EQ(scan_all_entries("C:", "C:/*.*"), 3);
    EXPECT_EQ(names_and_attributes(), (std::vector<std::string>{"DISK1 08", "A.TXT 20", "SUB 10"}));
    const FileEntry* a = file_list[1];
    EXPECT_STREQ(a->directory, "C:");
    EXPECT_EQ(a->size, 5);
    EXPECT_EQ(a->date, (15 << 9) | (7 << 5) | 4);
    EXPECT_EQ(a->time, (13 << 11) | (5 << 5));
    EXPECT_EQ(a->tag, 0);

    // No reset comes between the scans; each one replaces the list instead of adding to it.
    EXPECT_EQ(scan_plain_files("C:", "C:/*.*"), 1);
    EXPECT_EQ(names_and_attributes(), std::vector<std::string>{"A.TXT 20"});

    EXPECT_EQ(scan_all_entries("C:/SUB", "C:/SUB/*.*"), 3);
    EXPECT_EQ(names_and_attributes(), (std::vector<std::string>{". 10", ".. 10", "B.TXT 20"}));
    EXPECT_STREQ(file_list[2]->directory, "C:/SUB");
}

TEST_F(FileScan, NothingFoundLeavesTheListEmpty) {
    // The old entry is there to show that a scan empties the list even when it finds nothing to
    // put in.
    add_file("OLD.TXT", 1);
    EXPECT_EQ(scan_plain_files("C:/NONE", "C:/NONE/*.*"), 0);
    EXPECT_EQ(file_count, 0);
}

TEST_F(FileScan, StopsAddingAtTheListsThousandSlots) {
    // Three files more than the list can hold, so the scan must stop by itself and return the
    // number stored, not the number found.
    for (int i = 0; i < 1003; ++i) {
        char name[13];
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        memory_.entry("", name, pc::kAttrArchive);
    }
    start_in_memory();
    EXPECT_EQ(scan_plain_files("C:", "C:/*.*"), kFileSlots);
    EXPECT_STREQ(file_list[kFileSlots - 1]->name, "F0999.TXT");
    // A full list gives a null pointer, so code that adds an entry has to check for it.
    EXPECT_EQ(add_file_entry(), nullptr);
}

struct PatternCase {
    const char* selected;
    int tree_index;
    const char* pattern;
    const char* selected_after;
};

class SearchPattern : public FilesScreenTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(SearchPattern, FromSelectedPath) {
    const PatternCase& c = GetParam();
    std::snprintf(selected_path, sizeof selected_path, "%s", c.selected);
    char pattern[kSearchPatternSize];
    make_search_pattern(c.tree_index, pattern);
    EXPECT_STREQ(pattern, c.pattern);
    EXPECT_STREQ(selected_path, c.selected_after);
}

// At namespace scope because PatternCase keeps only the pointer from c_str(), so the string must
// live as long as the tests.
const std::string kLongPath = "C:/" + std::string(76, 'A');  // 79 characters

INSTANTIATE_TEST_SUITE_P(Paths, SearchPattern,
                         ::testing::Values(PatternCase{"C:/", 0, "C:/*.*", "C:"},
                                           PatternCase{"C:/DOS", 1, "C:/DOS/*.*", "C:/DOS"},
                                           PatternCase{"D:/DOS/TEMP", 2, "D:/DOS/TEMP/*.*", "D:/DOS/TEMP"},
                                           // a pattern cut short would name another entry
                                           PatternCase{kLongPath.c_str(), 5, "", kLongPath.c_str()}));

TEST_F(FileScan, NamesOfTaggedEntriesAndOfAny) {
    add_file("ONE.TXT", 1);
    add_file("TWO.TXT", 2)->tag = 1;
    char name[kFileNameSize] = "unchanged";
    // The result is a status, not an index: -1 for an untagged entry, with the buffer left alone,
    // and 0 for a tagged one, even though that is entry 1. entry_name below copies the name
    // whatever the tag.
    EXPECT_EQ(tagged_entry_name(0, name), -1);
    EXPECT_STREQ(name, "unchanged");
    EXPECT_EQ(tagged_entry_name(1, name), 0);
    EXPECT_STREQ(name, "TWO.TXT");
    entry_name(0, name);
    EXPECT_STREQ(name, "ONE.TXT");
    reset_file_list();
    EXPECT_EQ(file_count, 0);
}

struct DateTimeCase {
    int year, month, day, hour, minute;
    const char* date_text;
    const char* time_text;
};

void PrintTo(const DateTimeCase& c, std::ostream* out) { *out << c.date_text << " " << c.time_text; }

class EntryDateTime : public FilesScreenTest, public ::testing::WithParamInterface<DateTimeCase> {};

TEST_P(EntryDateTime, TextsAtTheCursor) {
    const DateTimeCase& c = GetParam();
    // The 7 fills the low five bits, where DOS keeps the seconds in steps of two; it must not show
    // in the text.
    const uint16_t time = static_cast<uint16_t>(c.hour << 11 | c.minute << 5 | 7);
    const uint16_t date = static_cast<uint16_t>((c.year - 1980) << 9 | c.month << 5 | c.day);
    add_file("X.TXT", 1, pc::kAttrArchive, time, date);
    // Both functions draw at the cursor, so it is set before each call.
    set_cursor(5, 40);
    put_entry_date(0, 0x1E);
    set_cursor(5, 50);
    put_entry_time(0, 0x1E);
    const std::string date_text = c.date_text;
    const std::string time_text = c.time_text;
    // The padding also checks that the cells after the text stay blank; ten columns leave room for
    // a date of nine characters.
    EXPECT_EQ(text(5, 40, 10), date_text + std::string(10 - date_text.size(), ' '));
    EXPECT_EQ(text(5, 50, 8), time_text + std::string(8 - time_text.size(), ' '));
    EXPECT_EQ(attribute(5, 40), 0x1E);
    EXPECT_EQ(attribute(5, 50), 0x1E);
}

// The year is drawn as years since 1900, so 2000 gives "100" and the text grows to nine
// characters. Hours turn to the twelve-hour form: 0:30 is "12:30a", 12:00 is "12:00p" and 23:59 is
// "11:59p". A month or hour of one digit gets a leading space, a day or minute a leading zero.
INSTANTIATE_TEST_SUITE_P(Texts, EntryDateTime,
                         ::testing::Values(DateTimeCase{1995, 7, 4, 13, 5, " 7-04-95", " 1:05p"},
                                           DateTimeCase{2000, 1, 1, 12, 0, " 1-01-100", "12:00p"},
                                           DateTimeCase{1999, 12, 31, 0, 30, "12-31-99", "12:30a"},
                                           DateTimeCase{2001, 10, 15, 9, 7, "10-15-101", " 9:07a"},
                                           DateTimeCase{1980, 1, 1, 23, 59, " 1-01-80", "11:59p"}));

}  // namespace
