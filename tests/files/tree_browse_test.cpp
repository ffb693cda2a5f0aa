// The tree screen: pages of 20 lines, the bar over the names, the pick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_screen_fixture.h"
#include "files/tree_display.h"

namespace {

using filestest::FilesScreenTest;

constexpr uint16_t kHome = pc::kKeyHome, kUp = pc::kKeyUp, kPgUp = pc::kKeyPgUp, kEnd = pc::kKeyEnd,
                   kDown = pc::kKeyDown, kPgDn = pc::kKeyPgDn, kEnter = pc::kKeyEnter, kEsc = pc::kKeyEsc;

// Each test fills the tree table, queues its keys and only then browses, because browse_tree takes
// keys until one of them ends it. The outcome is read from the returned index and from the
// characters and attributes left on the screen.
class TreeScreen : public FilesScreenTest {
protected:
    // The root and count - 1 directories in it, named D01, D02, ...
    void flat_tree(int count) {
        add_tree("C:/", "ROOT", 0);
        for (int i = 1; i < count; ++i) {
            char name[8], path[16];
            // Entry i is named after its index, so a returned 20 means D20.
            std::snprintf(name, sizeof name, "D%02d", i);
            std::snprintf(path, sizeof path, "C:/%s", name);
            add_tree(path, name, 1);
        }
        // The lines come after the last entry, since a directory's connector depends on whether a
        // sibling follows it.
        build_tree_lines();
    }
    // Rows 2 to 21 whose name cell is under the bar.
    std::vector<int> bar_rows() {
        std::vector<int> rows;
        for (int row = kTreeFirstRow; row <= kTreeLastRow; ++row) {
            // A level 1 name starts at column 5, after a blank and four connector characters. The
            // connector stays in the list colour, so only the name cell tells whether the bar is
            // there.
            const int column = text(row, 0, 4) == "ROOT" ? 0 : 5;
            // Every barred row is collected, so a bar left behind on an earlier row makes the
            // comparison with a single row fail.
            if (attribute(row, column) == colours.selection_bar) rows.push_back(row);
        }
        return rows;
    }
};

struct KeysCase {
    const char* name;
    std::vector<uint16_t> keys;  // the last one ends the browse
    int result;
    int bar_row;                 // where the bar is left
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes.
void PrintTo(const KeysCase& c, std::ostream* out) { *out << c.name; }

class TreeKeys : public TreeScreen, public ::testing::WithParamInterface<KeysCase> {};

// 45 entries: pages 0-19, 20-39 and 40-44.
TEST_P(TreeKeys, MoveTheBarAndPickWithinThePages) {
    const KeysCase& c = GetParam();
    flat_tree(45);
    type_keys(c.keys);
    EXPECT_EQ(browse_tree(), c.result);
    EXPECT_EQ(bar_rows(), std::vector<int>{c.bar_row});
    // Both the scripted keys and the BIOS buffer must be empty: a browse that ended too early
    // would leave keys in one of them.
    EXPECT_TRUE(pc_->console().keys.empty() && !pc::bios_key_waiting());
}

// On page p the entry in row r is 20p + r - 2. Two PgDn reach entry 40, the third is ignored and
// Down gives 41, in row 41 - 40 + 2 = 3. Esc returns -1 but leaves the bar where Down had put it.
INSTANTIATE_TEST_SUITE_P(
    Keys, TreeKeys,
    ::testing::Values(KeysCase{"enter_on_root", {kEnter}, 0, 2},
                      KeysCase{"up_on_root_does_nothing", {kUp, kEnter}, 0, 2},
                      KeysCase{"down_twice", {kDown, kDown, kEnter}, 2, 4},
                      KeysCase{"end_of_first_page", {kEnd, kEnter}, 19, 21},
                      KeysCase{"home_back_to_page_top", {kDown, kDown, kHome, kEnter}, 0, 2},
                      KeysCase{"down_from_last_row_turns_page", {kEnd, kDown, kEnter}, 20, 2},
                      KeysCase{"up_from_first_row_back_to_row_21", {kEnd, kDown, kUp, kEnter}, 19, 21},
                      KeysCase{"end_stays_on_its_page", {kPgDn, kEnd, kEnter}, 39, 21},
                      KeysCase{"home_stays_on_its_page", {kPgDn, kDown, kDown, kHome, kEnter}, 20, 2},
                      KeysCase{"page_down_ignored_on_last_page", {kPgDn, kPgDn, kPgDn, kDown, kEnter}, 41, 3},
                      KeysCase{"end_of_short_last_page", {kPgDn, kPgDn, kEnd, kEnter}, 44, 6},
                      KeysCase{"down_ignored_on_last_entry", {kPgDn, kPgDn, kEnd, kDown, kEnter}, 44, 6},
                      KeysCase{"page_up_to_page_top", {kPgDn, kDown, kPgUp, kEnter}, 0, 2},
                      KeysCase{"page_up_ignored_on_first_page", {kDown, kPgUp, kEnter}, 1, 3},
                      KeysCase{"other_keys_ignored", {pc::kKeyF1, pc::kKeyRight, 0x1E61, kEnter}, 0, 2},
                      KeysCase{"esc", {kDown, kEsc}, -1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// With 21 entries the second page holds entry 20 alone; Up from it shows
// the full first page again.
TEST_F(TreeScreen, TwentyOneEntriesPageByDownAndUp) {
    flat_tree(21);
    // End goes to entry 19 in row 21, and Down turns the page to entry 20 in row 2.
    type_keys({kEnd, kDown, kEnter});
    ASSERT_EQ(browse_tree(), 20);
    EXPECT_EQ(text(2, 0, 8), " \xC0\xC4\xC4\xC4" "D20");
    // Row 3 held D02 on the first page, so it must be blanked when the short page is drawn.
    EXPECT_EQ(text(3, 0, 80), std::string(80, ' '));
    EXPECT_EQ(attribute(2, 5), colours.selection_bar);
    EXPECT_EQ(attribute(2, 1), colours.list_text);

    // The second browse starts from the root again, so the same End reaches entry 19.
    type_keys({kEnd, kDown, kUp, kEnter});
    ASSERT_EQ(browse_tree(), 19);
    EXPECT_EQ(text(2, 0, 4), "ROOT");
    // D19 has a tee because D20 follows it, though on the next page.
    EXPECT_EQ(text(21, 0, 8), " \xC3\xC4\xC4\xC4" "D19");
    EXPECT_EQ(text(22, 0, 80), std::string(80, ' '));
    EXPECT_EQ(bar_rows(), std::vector<int>{21});
}

// A tree of the root alone is chosen at once; the waiting key stays.
TEST_F(TreeScreen, RootAloneReturnsWithoutAKey) {
    add_tree("C:/", "ROOT", 0);
    build_tree_lines();
    type('x');
    EXPECT_EQ(browse_tree(), 0);
    EXPECT_EQ(text(2, 0, 4), "ROOT");
    EXPECT_EQ(attribute(2, 0), colours.selection_bar);
    EXPECT_TRUE(pc::bios_key_waiting());
}

TEST_F(TreeScreen, PickLeavesTheChosenPath) {
    flat_tree(3);
    type_keys({kDown, kDown, kEnter});
    EXPECT_EQ(tree_pick(" T R E E "), 2);
    EXPECT_STREQ(selected_path, "C:/D02");
    EXPECT_NE(text(0, 0, 80).find(" T R E E "), std::string::npos);

    // The bar is back on the root for a new pick, so Enter alone gives index 0.
    type(kEnter);
    EXPECT_EQ(tree_pick(" T R E E "), 0);
    EXPECT_STREQ(selected_path, "C:/");
}

TEST_F(TreeScreen, EscLeavesSelectedPathAsItWas) {
    flat_tree(3);
    std::snprintf(selected_path, sizeof selected_path, "%s", "C:/KEEP");
    // Down moves the bar off the root first, which shows that moving alone does not write the
    // path.
    type_keys({kDown, kEsc});
    EXPECT_EQ(tree_pick(" T R E E "), -1);
    EXPECT_STREQ(selected_path, "C:/KEEP");
}

}  // namespace
