// The operator's keys while the other machine's batch keeps the busy window
// up: the main menu is not on the screen, so no key may move its bar or
// start a command there; Esc still offers the way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "pc/keys.h"
#include "pc/pc.h"
#include "screen/dialogs.h"
#include "screen/levels.h"
#include "support/scripted_operator.h"

namespace {

using test::key;

struct Screen {
    const char* name;
    bool monochrome;
};

// GoogleTest finds this by argument-dependent lookup and prints the screen's name in its messages
// instead of raw bytes.
void PrintTo(const Screen& s, std::ostream* out) { *out << s.name; }

class BusyKeys : public MenuTest, public ::testing::WithParamInterface<Screen> {
protected:
    void start_screen() {
        test::FakePcOptions options;
        options.monochrome = GetParam().monochrome;
        start(options);
    }
    // Copies the page on display: 80 x 25 cells of a character and an attribute byte make 4,000
    // bytes. Being a copy, it can be compared after the screen has changed.
    std::vector<uint8_t> shown() {
        const uint8_t* cells = fake().video().page_memory(fake().video().active_page());
        return std::vector<uint8_t>(cells, cells + 4000);
    }
    // Calls menu_step until every typed key is taken (a few calls at most).
    void step_until_keys_taken() {
        // The limit of 20 turns a key that is never taken into a failed check rather than an
        // endless loop.
        for (int i = 0; i < 20 && pc::bios_key_waiting(); ++i) menu_step();
        EXPECT_FALSE(pc::bios_key_waiting());
    }
};

TEST_P(BusyKeys, MenuKeysAreDroppedAndTheMenuComesBackWithOneBar) {
    start_screen();
    // Taken before the busy window opens, to compare with the screen once it has closed.
    const std::vector<uint8_t> menu = shown();
    show_busy_window();
    const std::vector<uint8_t> busy = shown();
    for (uint16_t k : {pc::kKeyDown, key('c'), key('q'), pc::kKeyEnter, key('$'), pc::kKeySpace, pc::kKeyEnd,
                       pc::kKeyF1}) {
        fake().console().type(k);
    }
    step_until_keys_taken();
    EXPECT_TRUE(shown() == busy) << "the busy window stays as it was";
    EXPECT_EQ(current_item, 1);
    EXPECT_TRUE(command_screen_entered());

    leave_command_screen();  // the batch ends
    EXPECT_TRUE(shown() == menu) << "the main menu as it was, bar on item 1";
    // Now the same key works again: one Down takes the bar from item 1 to item 3, shown on row 5.
    fake().console().type(pc::kKeyDown);
    menu_step();
    EXPECT_EQ(current_item, 3);
    EXPECT_EQ(fake().text_at(5, 30, 15), "Remote to Local");
    // The high digit is the background, the low one the text: 0x5E is yellow on magenta and 0x0E
    // yellow on black, while 0x70 is 0x07 reversed.
    const uint8_t bar = GetParam().monochrome ? 0x70 : 0x5E;
    const uint8_t plain = GetParam().monochrome ? 0x07 : 0x0E;
    EXPECT_EQ(fake().attribute_at(5, 30), bar);
    EXPECT_EQ(fake().attribute_at(4, 30), plain) << "one bar only";
}

TEST_P(BusyKeys, EscAsksWhetherToLeaveAndNGivesTheBusyWindowBack) {
    start_screen();
    show_busy_window();
    const std::vector<uint8_t> busy = shown();
    // shown() reads whichever page is active, so the page number is checked separately from the
    // cells.
    const int page = fake().video().active_page();
    test::ScriptedOperator op(fake());
    // The question gets x, Enter and Esc before the n, and the busy window must still come back
    // unchanged.
    op.when(12, 25, "<Escape Key> Press Intercepted", {key('x'), pc::kKeyEnter, pc::kKeyEsc, key('n')});
    // The d is a menu key to be dropped; the Esc queued behind it must still bring up the
    // question.
    fake().console().type(key('d'));
    fake().console().type(pc::kKeyEsc);
    step_until_keys_taken();
    EXPECT_TRUE(op.done()) << op.pending();
    EXPECT_EQ(fake().video().active_page(), page);
    EXPECT_TRUE(shown() == busy);
    EXPECT_EQ(current_item, 1);
    // Asking and declining must send nothing to the other machine.
    EXPECT_TRUE(fake().line().sent().empty());
}

// The lambda ends each test's name with its screen's name, so those names must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(Screens, BusyKeys,
                         ::testing::Values(Screen{"colour", false}, Screen{"monochrome", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
