// menu_step: the navigation keys, the hot keys and the keys it ignores.
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"
#include "pc/keys.h"
#include "pc/pc.h"
#include "support/scripted_operator.h"

namespace {

using test::key;

// Both attributes have E in the low nibble, the foreground colour, so the bar changes only the
// background, from 0 to 5.
constexpr uint8_t kBar = 0x5E;
constexpr uint8_t kMenuText = 0x0E;

// Where each item's bar lies: row, column, width.
struct Place {
    int row, column, width;
};
// The index is the item number, so entry 0 is a filler and the items run from 1 to 21. Item 19 has
// row 19 to itself, and items 20 and 21 share row 22; the moves expected near the end of the menu
// follow from this layout.
const Place kPlaces[22] = {
    {0, 0, 0},    {4, 30, 15},  {4, 54, 14},  {5, 30, 15},  {5, 54, 16},  {9, 30, 15},
    {9, 54, 14},  {10, 30, 15}, {10, 54, 16}, {14, 10, 20}, {14, 50, 21}, {15, 10, 20},
    {15, 50, 21}, {16, 10, 20}, {16, 50, 21}, {17, 10, 20}, {17, 50, 21}, {18, 10, 20},
    {18, 50, 21}, {19, 10, 20}, {22, 10, 20}, {22, 50, 21},
};

// Wants the bar's attribute in each cell of the item's width, for item 1 row 4, columns 30 to 44,
// so a bar drawn too short fails. The cells beside it are not looked at.
bool barred(test::FakePc& fake, int item) {
    const Place& p = kPlaces[item];
    for (int c = p.column; c < p.column + p.width; ++c) {
        if (fake.attribute_at(p.row, c) != kBar) return false;
    }
    return true;
}

// Not the negation of barred: a half-erased bar makes both return false. A cell passes only when
// it is back at the menu's text attribute.
bool unbarred(test::FakePc& fake, int item) {
    const Place& p = kPlaces[item];
    for (int c = p.column; c < p.column + p.width; ++c) {
        if (fake.attribute_at(p.row, c) != kMenuText) return false;
    }
    return true;
}

// When to equals from, the key must change nothing and the test also forbids any cell write. The
// name becomes part of the test's name, so it must be unique in the list and hold only letters,
// digits and underscores.
struct Move {
    const char* name;
    int from;
    uint16_t key;
    int to;
};

class MenuMove : public MenuTest, public ::testing::WithParamInterface<Move> {};

TEST_P(MenuMove, KeyMovesTheBarOrLeavesTheScreenUntouched) {
    const Move m = GetParam();
    start();
    select_item(m.from);
    // select_item draws the bar at its starting place, and those writes must not count against
    // menu_step.
    fake().trace().clear();
    fake().console().type(m.key);
    menu_step();
    EXPECT_EQ(current_item, m.to);
    // Checked for keys that change nothing as well: the bar must still lie where select_item put
    // it.
    EXPECT_TRUE(barred(fake(), m.to));
    if (m.to == m.from) {
        EXPECT_EQ(cell_writes(), 0) << "the screen is not touched when the item stays";
    } else {
        EXPECT_TRUE(unbarred(fake(), m.from));
    }
    EXPECT_EQ(fake().video().active_page(), 1) << "a move never starts a command";
    // A key that moves nothing must still be taken, or the next call would meet it again.
    EXPECT_FALSE(pc::bios_key_waiting());
}

// Up and Down keep to their column and wrap round: Up from 1 gives 20, Down from 21 gives 2. Down
// from 18 gives 21 because item 19 is in the left column. Left and Right stay in the row and do
// not wrap, so both leave item 19 alone. Space goes where Down goes, 18 to 21 and 20 to 1. The
// letters jump straight to an item from wherever the bar is.
INSTANTIATE_TEST_SUITE_P(
    Navigation, MenuMove,
    ::testing::Values(Move{"up_1", 1, pc::kKeyUp, 20}, Move{"up_2", 2, pc::kKeyUp, 21},
                      Move{"up_3", 3, pc::kKeyUp, 1}, Move{"up_19", 19, pc::kKeyUp, 17},
                      Move{"up_20", 20, pc::kKeyUp, 19}, Move{"up_21", 21, pc::kKeyUp, 18},
                      Move{"down_1", 1, pc::kKeyDown, 3}, Move{"down_17", 17, pc::kKeyDown, 19},
                      Move{"down_18", 18, pc::kKeyDown, 21}, Move{"down_19", 19, pc::kKeyDown, 20},
                      Move{"down_20", 20, pc::kKeyDown, 1}, Move{"down_21", 21, pc::kKeyDown, 2},
                      Move{"left_2", 2, pc::kKeyLeft, 1}, Move{"left_18", 18, pc::kKeyLeft, 17},
                      Move{"left_21", 21, pc::kKeyLeft, 20}, Move{"left_1", 1, pc::kKeyLeft, 1},
                      Move{"left_19", 19, pc::kKeyLeft, 19}, Move{"left_20", 20, pc::kKeyLeft, 20},
                      Move{"right_1", 1, pc::kKeyRight, 2}, Move{"right_17", 17, pc::kKeyRight, 18},
                      Move{"right_20", 20, pc::kKeyRight, 21}, Move{"right_19", 19, pc::kKeyRight, 19},
                      Move{"right_21", 21, pc::kKeyRight, 21}, Move{"right_2", 2, pc::kKeyRight, 2},
                      Move{"home", 10, pc::kKeyHome, 1}, Move{"pgup", 10, pc::kKeyPgUp, 1},
                      Move{"home_at_1", 1, pc::kKeyHome, 1}, Move{"end", 3, pc::kKeyEnd, 21},
                      Move{"pgdn", 3, pc::kKeyPgDn, 21}, Move{"pgdn_at_21", 21, pc::kKeyPgDn, 21},
                      Move{"space_18", 18, pc::kKeySpace, 21}, Move{"space_20", 20, pc::kKeySpace, 1},
                      Move{"c", 10, key('c'), 1}, Move{"C", 10, key('C'), 1}, Move{"p", 1, key('p'), 5},
                      Move{"d", 1, key('d'), 9}, Move{"m", 1, key('m'), 11}, Move{"R", 1, key('R'), 13},
                      Move{"e", 1, key('e'), 15}, Move{"L", 1, key('L'), 17}, Move{"o", 1, key('o'), 19},
                      Move{"O", 1, key('O'), 19}, Move{"q", 1, key('q'), 20}, Move{"Q", 1, key('Q'), 20},
                      Move{"q_at_20", 20, key('q'), 20}),
    [](const auto& info) { return std::string(info.param.name); });

// The two flags describe the labels after the key, for the item it leads to. Down from 3 lands on
// 5, so Copy goes dark and Print lights up.
struct LabelCase {
    const char* name;
    int from;
    uint16_t key;
    bool copy_lit;
    bool print_lit;
};

class GroupLabel : public MenuTest, public ::testing::WithParamInterface<LabelCase> {};

// The group label is lit with items 1-4 (Copy) and 5-8 (Print) only.
TEST_P(GroupLabel, LitWithItsItems) {
    const LabelCase c = GetParam();
    start();
    select_item(c.from);
    fake().console().type(c.key);
    menu_step();
    // Packs the attributes of a label's cells, from column 7 on, into a string, so that one
    // comparison covers the whole word.
    const auto span = [&](int row, int width) {
        std::string out;
        for (int x = 7; x < 7 + width; ++x) out += static_cast<char>(fake().attribute_at(row, x));
        return out;
    };
    EXPECT_EQ(span(4, 4), std::string(4, static_cast<char>(c.copy_lit ? kBar : kMenuText)));
    EXPECT_EQ(span(9, 5), std::string(5, static_cast<char>(c.print_lit ? kBar : kMenuText)));
    // Copy fills columns 7 to 10, so column 11 is the first cell behind it and keeps its own
    // attribute whether the label is lit or not.
    EXPECT_EQ(fake().attribute_at(4, 11), 0x07) << "the label's bar is exactly its word";
}

INSTANTIATE_TEST_SUITE_P(Labels, GroupLabel,
                         ::testing::Values(LabelCase{"within_copy", 1, pc::kKeyRight, true, false},
                                           LabelCase{"copy_2_to_4", 2, pc::kKeyDown, true, false},
                                           LabelCase{"copy_to_print", 3, pc::kKeyDown, false, true},
                                           LabelCase{"print_to_directory", 7, pc::kKeyDown, false, false},
                                           LabelCase{"up_into_copy", 5, pc::kKeyUp, true, false},
                                           LabelCase{"wrap_to_quit", 1, pc::kKeyUp, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, NoKeyWaitingLeavesTheScreenUntouched) {
    start();
    // With an empty keyboard buffer the call must return without waiting for a key.
    menu_step();
    EXPECT_EQ(cell_writes(), 0);
    EXPECT_EQ(current_item, 1);
}

TEST_F(MenuTest, UnrecognisedKeysAreDrainedInOneCall) {
    start();
    // Letters, a digit, a sign and keys without a character are mixed, since none of these may
    // stop the call early or be left behind.
    for (uint16_t k : {key('x'), key('7'), pc::kKeyF1, pc::kKeyTab, key('z'), pc::kKeyDelete, key('#')}) {
        fake().console().type(k);
    }
    menu_step();
    EXPECT_FALSE(pc::bios_key_waiting()) << "every unknown key was taken";
    EXPECT_EQ(cell_writes(), 0);
    EXPECT_EQ(current_item, 1);
    EXPECT_EQ(fake().video().active_page(), 1);
}

TEST_F(MenuTest, ARecognisedKeyEndsTheCallAndLeavesLaterKeysWaiting) {
    start();
    // The first call drops x, acts on q and returns with c still waiting; the second call takes c
    // and moves to item 1.
    for (uint16_t k : {key('x'), key('q'), key('c')}) fake().console().type(k);
    menu_step();
    EXPECT_EQ(current_item, 20);
    ASSERT_TRUE(pc::bios_key_waiting());
    menu_step();
    EXPECT_EQ(current_item, 1);
}

}  // namespace
