// The file list's pages, the view-only browser and the pick list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_screen_fixture.h"
#include "files/file_display.h"

namespace {

using filestest::FilesScreenTest;

// Runs the file list's page drawing, its view-only browser and its pick loop on lists filled by
// hand, and judges them by what is left on the screen. A test fills the shared list, queues its
// keys before the call that reads them, then reads cells back by row and column. Bar and pointer
// are checked apart, because the bar marks tagged entries while the pointer marks the current one.
// The pick tests also read the tags in the entries themselves, which covers pages not on the
// screen.
constexpr uint16_t kHome = pc::kKeyHome, kUp = pc::kKeyUp, kPgUp = pc::kKeyPgUp, kEnd = pc::kKeyEnd,
                   kDown = pc::kKeyDown, kPgDn = pc::kKeyPgDn, kEnter = pc::kKeyEnter, kEsc = pc::kKeyEsc;
const uint16_t kD = pc::key_word_for_char('D');
const uint16_t kLowerD = pc::key_word_for_char('d');

class FileScreen : public FilesScreenTest {
protected:
    // count plain files F00.TXT, F01.TXT, ...
    void files(int count) {
        for (int i = 0; i < count; ++i) {
            char name[13];
            std::snprintf(name, sizeof name, "F%02d.TXT", i);
            add_file(name, 100 + i);
        }
    }
    std::string name_on(int row) { return text(row, 16, 7); }
    // Rows 4 to 21 with the pick pointer at column 11.
    std::vector<int> pointer_rows() {
        // All rows are collected, not just the first match, so a pointer left behind on an old row
        // makes the comparison fail.
        std::vector<int> rows;
        for (int row = kFileFirstRow; row <= kFileLastRow; ++row) {
            if (text(row, 11, 3) == "-->") rows.push_back(row);
        }
        return rows;
    }
    bool barred(int row) { return attribute(row, 16) == colours.selection_bar; }
    // Keys can wait in the console's queue or in the BIOS; both must be empty, or the loop ended
    // before the key meant to end it.
    bool keys_all_read() { return pc_->console().keys.empty() && !pc::bios_key_waiting(); }
};

// Name at 16, size right-aligned in six columns from 32 (seven digits
// whole), date at 40, time at 50; a directory in emphasis with "<Dir>" and
// no size; a volume label takes no row; a tagged name under the bar.
TEST_F(FileScreen, PageLayout) {
    // Packed DOS form: the hour from bit 11 and the minute from bit 5, so 13:05 is drawn as "
    // 1:05p"; the date holds years since 1980, so 15 is 1995.
    const uint16_t time = 13 << 11 | 5 << 5;
    const uint16_t date = 15 << 9 | 7 << 5 | 4;
    add_file("DISK1", 0, pc::kAttrVolume, time, date);
    add_file("SUB", 0, pc::kAttrDirectory, time, date);
    add_file("ONE.TXT", 7, pc::kAttrArchive, time, date);
    add_file("SIX.TXT", 123456, pc::kAttrArchive, time, date);
    add_file("SEVEN.TXT", 1234567, pc::kAttrArchive, time, date)->tag = 1;

    // The result is the list index of the last entry shown, not a row count: five entries give 4,
    // though the label leaves only rows 4 to 7 filled.
    EXPECT_EQ(show_file_page(0), 4);
    EXPECT_EQ(text(4, 0, 80), std::string(16, ' ') + "SUB" + std::string(21, ' ') + " 7-04-95" + "  " +
                                  " 1:05p" + "  " + "<Dir>" + std::string(17, ' '));
    for (int column : {16, 40, 50, 58}) EXPECT_EQ(attribute(4, column), colours.emphasis) << column;
    EXPECT_EQ(text(5, 16, 30), "ONE.TXT" + std::string(14, ' ') + "7" + "   7-04-");
    EXPECT_EQ(text(6, 32, 8), "123456  ");
    EXPECT_EQ(text(7, 32, 8), "1234567 ");
    EXPECT_EQ(text(7, 50, 6), " 1:05p");
    EXPECT_EQ(attribute(5, 16), colours.list_text);
    EXPECT_EQ(attribute(5, 37), colours.list_text);
    EXPECT_FALSE(barred(6));
    EXPECT_TRUE(barred(7));
    EXPECT_EQ(attribute(7, 24), colours.selection_bar);  // all nine letters
    EXPECT_EQ(text(8, 0, 80), std::string(80, ' '));
}

TEST_F(FileScreen, PagesOfEighteenRows) {
    files(19);
    // Rows 4 to 21 hold 18 entries, so the first page ends at index 17 and the nineteenth entry
    // stands alone on the next.
    EXPECT_EQ(show_file_page(0), 17);
    EXPECT_EQ(name_on(21), "F17.TXT");
    EXPECT_EQ(show_file_page(18), 18);
    EXPECT_EQ(name_on(4), "F18.TXT");
    // Row 5 held F01.TXT on the page before; a short page must blank the rows it does not fill.
    EXPECT_EQ(text(5, 0, 80), std::string(80, ' '));
    reset_file_list();
    EXPECT_EQ(show_file_page(0), -1);
}

TEST_F(FileScreen, BrowserPagesAndLeaves) {
    files(19);
    // PgUp on the first page and the second PgDn on the last one change nothing, and Down moves
    // nothing here; Enter ends the browsing.
    type_keys({kPgUp, kPgDn, kPgDn, kDown, kEnter});
    EXPECT_EQ(browse_file_list(), kBrowseEnter);
    EXPECT_EQ(name_on(4), "F18.TXT");
    EXPECT_EQ(text(5, 16, 7), "       ");

    type_keys({kPgDn, kPgUp, kEsc});
    EXPECT_EQ(browse_file_list(), kBrowseEsc);
    EXPECT_EQ(name_on(4), "F00.TXT");
    EXPECT_EQ(name_on(21), "F17.TXT");
    EXPECT_TRUE(pointer_rows().empty());
    EXPECT_TRUE(keys_all_read());
}

// What one run of keys must leave behind. The result is the index of the first tagged entry, -1
// when D finds none tagged, or -2 for Esc; the pointer is given as a screen row and the tags as
// list indexes.
struct PickCase {
    const char* name;
    std::vector<uint16_t> keys;  // the last one ends the pick
    int result;
    int pointer_row;
    std::vector<int> tagged;
};

// GoogleTest calls this to show a parameter in its messages, so a failure names the case.
void PrintTo(const PickCase& c, std::ostream* out) { *out << c.name; }

class PickKeys : public FileScreen, public ::testing::WithParamInterface<PickCase> {};

// 19 entries: pages 0-17 and 18.
TEST_P(PickKeys, TagAndChoose) {
    const PickCase& c = GetParam();
    files(19);
    type_keys(c.keys);
    EXPECT_EQ(file_pick_list(), c.result);
    EXPECT_EQ(pointer_rows(), std::vector<int>{c.pointer_row});
    std::vector<int> tagged;
    for (int i = 0; i < file_count; ++i) {
        if (file_list[i]->tag) tagged.push_back(i);
    }
    EXPECT_EQ(tagged, c.tagged);
    EXPECT_TRUE(keys_all_read());
}

// Enter flips the tag and moves down one entry. In first_tagged_of_several, two Downs reach entry
// 2, Enter tags it and moves to row 7, three Ups return to row 4, and Enter tags entry 0 and moves
// to row 5; the result is 0, the lowest index, not the first one tagged. In
// up_from_row_4_back_to_row_21, Enter on entry 17 turns the page again, so the pointer ends on row
// 4.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickKeys,
    ::testing::Values(PickCase{"d_with_nothing_tagged", {kD}, -1, 4, {}},
                      PickCase{"enter_tags_and_moves_down", {kEnter, kD}, 0, 5, {0}},
                      PickCase{"first_tagged_of_several", {kDown, kDown, kEnter, kUp, kUp, kUp, kEnter, kLowerD}, 0, 5, {0, 2}},
                      PickCase{"enter_twice_untags", {kEnter, kUp, kEnter, kD}, -1, 5, {}},
                      PickCase{"esc_with_tags", {kEnter, kEnter, kEsc}, -2, 6, {0, 1}},
                      PickCase{"end_and_home_on_the_page", {kEnd, kHome, kEnter, kEnd, kUp, kEnter, kD}, 0, 21, {0, 16}},
                      PickCase{"down_from_row_21_turns_page", {kEnd, kDown, kEnter, kD}, 18, 4, {18}},
                      PickCase{"enter_on_last_entry_stays", {kPgDn, kEnter, kD}, 18, 4, {18}},
                      PickCase{"up_from_row_4_back_to_row_21", {kPgDn, kUp, kEnter, kD}, 17, 4, {17}},
                      PickCase{"page_up_to_first_page", {kPgDn, kPgUp, kD}, -1, 4, {}},
                      PickCase{"home_and_end_on_page_of_one", {kPgDn, kHome, kEnd, kUp, kD}, -1, 21, {}},
                      PickCase{"other_keys_ignored", {pc::kKeyF1, pc::kKeyLeft, 0x1E61, kD}, -1, 4, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Tags live in the entries: a tagged name paged away and back is under the
// bar again, and the last entry tagged by Enter keeps the pointer.
TEST_F(FileScreen, TagsSurvivePageTurns) {
    files(19);
    // Entry 0 is tagged on the first page and entry 18 on the second, where Enter has no next
    // entry to move to. After PgUp, D returns 0, the first tagged entry of the whole list.
    type_keys({kEnter, kPgDn, kEnter, kPgUp, kD});
    EXPECT_EQ(file_pick_list(), 0);
    EXPECT_TRUE(barred(4));
    EXPECT_FALSE(barred(5));
    EXPECT_EQ(pointer_rows(), std::vector<int>{4});
    EXPECT_EQ(file_list[18]->tag, 1);

    // The second pick runs on the same list without a reset, so entry 18 is still tagged from the
    // first one, and Esc does not clear it.
    type_keys({kPgDn, kEsc});
    EXPECT_EQ(file_pick_list(), kPickEsc);
    EXPECT_EQ(name_on(4), "F18.TXT");
    EXPECT_TRUE(barred(4));
}

}  // namespace
