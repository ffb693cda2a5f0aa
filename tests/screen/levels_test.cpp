// Screen levels: display pages on a colour screen, copies of the display
// memory on a monochrome one. Going back down a level shows the screen as it
// was, at the cost of one page switch or one copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "screen/levels.h"
#include "screen/text.h"
#include "screen_fixture.h"

namespace {

using pc::TraceEvent;
using screen_test::cursor_at;
using screen_test::ScreenPc;

// Returns a copy, not a pointer into display memory, so later drawing can't alter what a test
// compares against. The 4000 bytes are 80 x 25 cells of two bytes, so a comparison covers
// attributes as well as characters.
std::vector<uint8_t> snapshot(ScreenPc& screen, int page) {
    const uint8_t* memory = screen.video().page_memory(static_cast<uint8_t>(page));
    return std::vector<uint8_t>(memory, memory + 4000);
}

// Something recognisable drawn on the current level.
void draw_marker(const char* text, int row) {
    // Neither call takes a page, so the marker lands on whichever level is current when the helper
    // runs.
    set_cursor(row, 10);
    put_string(text, 0x1E);
}

// Judges the trace gathered since the last clear_trace(), so callers clear it just before the step
// they measure. Only cell writes and scrolls count as redrawing; any other event passes.
bool only_page_switches_and_cursor_shape(ScreenPc& screen) {
    for (const TraceEvent& e : screen.pc().trace()) {
        if (e.kind == TraceEvent::kWriteCell || e.kind == TraceEvent::kScroll) return false;
    }
    return true;
}

std::vector<uint32_t> selected_pages(ScreenPc& screen) {
    std::vector<uint32_t> pages;
    for (const TraceEvent& e : screen.events(TraceEvent::kSelectPage)) pages.push_back(e.a);
    return pages;
}

TEST(ColourLevels, EachLevelIsItsOwnPageAndComesBackUntouched) {
    ScreenPc screen;
    screen.fill_page(0, 0x07);  // the operating system's screen
    const auto system_screen = snapshot(screen, 0);
    set_cursor(20, 5);
    // The slot must hold (20, 5) through every level below, because the last check of this test
    // reads it back.
    save_cursor(kProgramSlot);

    enter_program_screen();
    EXPECT_EQ(current_page, 1);
    EXPECT_EQ(screen.video().active_page(), 1);
    draw_marker("MAIN MENU", 3);
    const auto menu = snapshot(screen, 1);

    // Page 2 starts dirty so that the blank row checked below can only come from
    // enter_command_screen() clearing it.
    screen.fill_page(2, 0x4F);  // left over from an earlier command
    enter_command_screen();
    EXPECT_EQ(current_page, 2);
    EXPECT_EQ(screen.video().active_page(), 2);
    EXPECT_EQ(screen.text(3, 0, 80), std::string(80, ' '));
    EXPECT_TRUE(screen.span_has_attribute(3, 0, 80, 0x07));
    draw_marker("COMMAND", 5);
    const auto command = snapshot(screen, 2);

    push_overlay();
    EXPECT_EQ(current_page, 3);
    EXPECT_EQ(screen.video().active_page(), 3);
    draw_marker("OVERLAY", 7);
    // Drops the events of drawing the overlay, leaving only what pop_overlay() itself causes.
    screen.clear_trace();
    pop_overlay();
    EXPECT_EQ(current_page, 2);
    // Comparing the whole list demands exactly one page switch, not merely that page 2 ends up
    // selected.
    EXPECT_EQ(selected_pages(screen), std::vector<uint32_t>{2});
    EXPECT_TRUE(only_page_switches_and_cursor_shape(screen));
    EXPECT_EQ(snapshot(screen, 2), command);

    // The cursor is switched on first so that finding it invisible afterwards shows that
    // leave_command_screen() hid it.
    show_cursor();
    screen.clear_trace();
    leave_command_screen();
    EXPECT_EQ(current_page, 1);
    EXPECT_EQ(selected_pages(screen), std::vector<uint32_t>{1});
    EXPECT_TRUE(only_page_switches_and_cursor_shape(screen));
    EXPECT_FALSE(screen.video().cursor_visible());
    EXPECT_EQ(snapshot(screen, 1), menu);

    // An overlay over the main menu is page 2.
    push_overlay();
    // An overlay takes the page after the current one: 2 led to 3 above, 1 leads to 2 here. It
    // therefore shares its page with the command screen, whose contents can't be relied on once it
    // has been left.
    EXPECT_EQ(current_page, 2);
    pop_overlay();
    EXPECT_EQ(current_page, 1);
    EXPECT_EQ(snapshot(screen, 1), menu);

    leave_program_screen();
    EXPECT_EQ(current_page, 0);
    EXPECT_EQ(screen.video().active_page(), 0);
    EXPECT_EQ(snapshot(screen, 0), system_screen);
    restore_cursor(kProgramSlot);
    EXPECT_EQ(screen.cursor(), cursor_at(20, 5));
}

TEST(MonochromeLevels, PageZeroThroughoutWithCopiesOfTheDisplayMemory) {
    ScreenPc screen(true);
    screen.fill_page(0, 0x07);
    const auto system_screen = snapshot(screen, 0);
    set_cursor(20, 5);
    save_cursor(kProgramSlot);

    enter_program_screen();
    EXPECT_EQ(current_page, 0);
    // All levels share page 0 here, so this wipes the system screen from view. The final
    // comparison can only succeed from a copy taken on entering the program level.
    clear_screen();
    draw_marker("MAIN MENU", 3);
    const auto menu = snapshot(screen, 0);

    enter_command_screen();
    EXPECT_EQ(current_page, 0);
    // Row 3 held the main menu marker a moment ago, so blanks here show that the shared page was
    // cleared.
    EXPECT_EQ(screen.text(3, 0, 80), std::string(80, ' '));
    draw_marker("COMMAND", 5);
    const auto command = snapshot(screen, 0);

    push_overlay();
    EXPECT_EQ(current_page, 0);
    clear_screen();
    draw_marker("OVERLAY", 7);
    screen.clear_trace();
    pop_overlay();
    EXPECT_TRUE(only_page_switches_and_cursor_shape(screen));
    EXPECT_EQ(snapshot(screen, 0), command);

    show_cursor();
    screen.clear_trace();
    leave_command_screen();
    EXPECT_EQ(current_page, 0);
    EXPECT_TRUE(only_page_switches_and_cursor_shape(screen));
    EXPECT_FALSE(screen.video().cursor_visible());
    EXPECT_EQ(snapshot(screen, 0), menu);

    leave_program_screen();
    EXPECT_EQ(current_page, 0);
    EXPECT_EQ(snapshot(screen, 0), system_screen);
    restore_cursor(kProgramSlot);
    EXPECT_EQ(screen.cursor(), cursor_at(20, 5));
    // A monochrome adapter never has its page changed.
    EXPECT_TRUE(screen.events(TraceEvent::kSelectPage).empty());
}

TEST(MonochromeLevels, CopiesCoverTheWholeDisplayMemory) {
    ScreenPc screen(true);
    enter_program_screen();
    // Bytes past the 4000 of the screen belong to the copy as well.
    uint8_t* memory = pc::mono_display_memory();
    // Writes straight to display memory, since the text calls reach only the cells on screen. The
    // value differs from the zeros written later, so any byte left out of the copy shows up.
    std::memset(memory, 0x5A, pc::kMonoMemorySize);
    enter_command_screen();
    std::memset(memory, 0x00, pc::kMonoMemorySize);
    leave_command_screen();
    // ASSERT stops at the first wrong byte and prints its offset, instead of reporting each one
    // that follows.
    for (int i = 0; i < pc::kMonoMemorySize; ++i) ASSERT_EQ(memory[i], 0x5A) << i;
    leave_program_screen();
}

}  // namespace
