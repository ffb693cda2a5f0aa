// The dialog catalogue: for every routine its sound, its screen step, its
// window and kind, its texts at their positions in their roles, and whether
// it waits for a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keys.h"
#include "screen/dialogs.h"
#include "screen/frames.h"
#include "screen/levels.h"
#include "screen/text.h"
#include "screen_fixture.h"

namespace {

using pc::TraceEvent;
using screen_test::cursor_at;
using screen_test::ScreenPc;

using Role = uint16_t ColourScheme::*;

// An attribute: a role of the scheme, or fixed values for colour and
// monochrome screens.
struct Attr {
    // A null role selects the two fixed values; otherwise they are ignored.
    Role role = nullptr;
    int colour = 7;
    int mono = 7;
    // Neither constructor is explicit, so a table row can write a role of the scheme or an Attr(7)
    // in the same place.
    Attr(Role r) : role(r) {}
    Attr(int c, int m = 7) : colour(c), mono(m) {}
    // Looked up at the time of the check, not when the table is built. The catalogue is made while
    // the suites are registered, before a test has set up its screen, so a value taken then could
    // belong to the wrong scheme.
    int value() const { return role ? colours.*role : (monochrome_screen() ? mono : colour); }
};

// A text expected on the screen, with rows counted from 0 to 24 and columns from 0 to 79. The
// attribute holds for its whole length, so a text in two colours takes two or more entries.
struct Line {
    int row, column;
    std::string text;
    Attr attr;
};

// The kinds are told apart by the tones they play at sound style 1: "T700 D5 O" for an action,
// "T300 D100 O" for an alert, nothing for a silent dialog.
enum Sound { kSilent, kAction, kAlert };
// A styled window follows set_window_style and a plain one keeps its shape whatever the style.
// DialogStepTest tells them apart by the area they clear.
enum WindowKind { kNoWindow, kStyled, kPlain };
// The numbers matter: they are compared directly with current_page and with the active video page,
// so each level must keep the number of its page.
enum Level { kMenu = 1, kCommand = 2, kOverlay = 3 };

// The four edges are those of the frame itself. The interior runs from top + 1 to bottom - 1 and
// from left + 1 to right - 1.
struct Window {
    WindowKind kind;
    int top = 0, left = 0, bottom = 0, right = 0;
    Attr frame = Attr(0);
    Attr fill = Attr(0);
};

// One row of the catalogue, read by two tests: DialogScreenTest looks at the finished screen,
// DialogStepTest at the order of the steps. The last three fields have defaults, so a row names
// them only where it differs, as drive_not_ready does to end on the menu level.
struct DialogCase {
    const char* name;
    // A plain function pointer, which is why the lambdas in the table capture nothing and carry a
    // leading plus.
    void (*show)();
    Sound sound;
    Window window;
    std::vector<Line> lines;
    // True if the dialog reads a key before it returns. A row can show a "Press" text and still
    // have false here, as copy_error does: it returns with the key unread.
    bool waits;
    bool clears;         // the rest of the screen is blanked
    bool clears_first;   // the screen is blanked before the sound
    Level start = kCommand;
    Level end = kCommand;
    bool blank_last_row = true;  // the window's last interior row holds no text
};

void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

const std::string kRule(1, '\xC4');
// In the frame rows the pieces add up to 79 cells and leave column 79 alone. For the tree screen
// that is 31 + 16 + 32, with the title starting at (79 - 16) / 2 = 31.
std::string rule(int n) { return std::string(static_cast<size_t>(n), '\xC4'); }

// The column heading of the file and pick list screens, from (2, 16).
std::vector<Line> heading_lines() {
    // The pieces join without a gap: 3 cells from column 16 reach 19, the 6 of " Name " reach 25,
    // and so on to the last rule, which ends on column 62. A change to one width moves all that
    // follow it.
    return {{2, 16, rule(3), &ColourScheme::rule},     {2, 19, " Name ", &ColourScheme::menu_text},
            {2, 25, rule(7), &ColourScheme::rule},     {2, 32, " Size ", &ColourScheme::menu_text},
            {2, 38, rule(3), &ColourScheme::rule},     {2, 41, " Date ", &ColourScheme::menu_text},
            {2, 47, rule(3), &ColourScheme::rule},     {2, 50, " Time ", &ColourScheme::menu_text},
            {2, 56, rule(7), &ColourScheme::rule}};
}

// Takes the first list by value and appends to that copy, so the caller's lists stay as they were.
std::vector<Line> with(std::vector<Line> a, const std::vector<Line>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These are pointers to members of the scheme, not attribute values, so the same constant serves
// colour and monochrome screens.
const Role kAlertText = &ColourScheme::alert_text;
const Role kProgress = &ColourScheme::progress;
const Role kInverse = &ColourScheme::progress_inverse;
const Role kListText = &ColourScheme::list_text;
const Role kMenuText = &ColourScheme::menu_text;
const Role kCaption = &ColourScheme::caption;

Window styled(int top, int left, int bottom, int right, Attr frame, Attr fill) {
    return {kStyled, top, left, bottom, right, frame, fill};
}
Window plain(int top, int left, int bottom, int right, Attr frame, Attr fill) {
    return {kPlain, top, left, bottom, right, frame, fill};
}
// The fill is the role of the alert texts, so the blank cells of the window must match the cells
// with writing on them.
Window alert_window(int top, int left, int bottom, int right) {
    return styled(top, left, bottom, right, &ColourScheme::alert_frame, kAlertText);
}
// The edges stay zero and mean nothing; both catalogue tests skip their window checks for this
// kind.
const Window kNone = {kNoWindow};

// Twelve and eleven characters: both centre on column 34 in the 37-column
// windows, on 34 and 35 in the wide ones.
constexpr const char* kName12 = "ABCDEFGH.TXT";
// The odd length shows how the centring rounds. The start is column 40 less half the length: in
// the narrow windows the half of 11 rounds up to 6 and gives 34, in the wide ones it rounds down
// to 5 and gives 35.
constexpr const char* kName11 = "ABCDEFG.TXT";

// Returns a fresh table on each call; both suites take their cases from it. After the lines, a row
// gives in this order: waits, clears, clears_first, start level, end level, blank_last_row.
std::vector<DialogCase> catalogue() {
    // Texts are compared character by character, so rows whose prompt is spelled another way, like
    // "Press <Any Key> to Continue" in copy_error, keep their own literal.
    const char* any = "Press <Any> Key to Continue";
    return {
        {"not_received_correctly", +[] { show_not_received_correctly(kName12); }, kAlert,
         alert_window(9, 0, 17, 79),
         {{11, 20, "- Error -   File not received correctly", kAlertText},
          {13, 34, kName12, kAlertText},
          {15, 26, any, kAlertText}},
         true, false, false},
        {"remote_cant_find", +[] { show_remote_cant_find(kName11); }, kAlert, alert_window(9, 0, 17, 79),
         {{11, 25, "- Error -   Remote Can't Find", kAlertText},
          {13, 35, kName11, kAlertText},
          {15, 26, any, kAlertText}},
         true, false, false},
        {"cant_open", +[] { show_cant_open(kName12); }, kAlert, alert_window(9, 0, 17, 79),
         {{11, 28, "- Error -   Can't Open", kAlertText}, {13, 34, kName12, kAlertText}, {15, 26, any, kAlertText}},
         true, false, false},
        {"copy_error", +[] { show_copy_error(kName11); }, kAlert, alert_window(9, 22, 17, 58),
         {{11, 28, "Copy - ERROR - File Name:", kAlertText},
          {13, 34, kName11, kAlertText},
          {15, 27, "Press <Any Key> to Continue", kAlertText}},
         false, false, false},
        {"unable_to_make_dir", +[] { show_unable_to_make_dir(); }, kAlert, alert_window(10, 24, 16, 56),
         {{12, 31, "Unable to Make Dir", kAlertText}, {14, 27, any, kAlertText}}, true, false, false},
        {"remote_not_connected", +[] { show_remote_not_connected(); }, kAlert, alert_window(10, 24, 16, 56),
         {{12, 30, "Remote Not Connected", kAlertText}, {14, 27, any, kAlertText}}, true, false, false},
        {"unable_to_remove_dir", +[] { show_unable_to_remove_dir(); }, kAlert, alert_window(10, 24, 16, 56),
         {{12, 30, "Unable to Remove Dir", kAlertText}, {14, 27, any, kAlertText}}, true, false, false},
        {"cant_find", +[] { show_cant_find(kName12); }, kAlert, alert_window(10, 21, 16, 57),
         {{12, 28, "Can't Find - File Name:", kAlertText}, {14, 34, kName12, kAlertText}}, false, true, true},
        {"exit_remote_question", +[] { show_exit_remote_question(); }, kAction, alert_window(11, 24, 15, 56),
         {{13, 27, "Exit Remote Program   (Y/N)", kAlertText}}, false, false, false},
        {"exit_to_dos_question", +[] { show_exit_to_dos_question(); }, kAction, alert_window(11, 24, 15, 56),
         {{13, 31, "Exit to DOS   (Y/N)", kAlertText}}, false, false, false},
        {"make_printer_ready", +[] { show_make_printer_ready(); }, kAction, alert_window(10, 22, 16, 58),
         {{12, 30, "- Make Printer Ready -", kAlertText},
          {14, 27, "Press <Any Key> to Continue", kAlertText}},
         true, false, false},
        {"drive_not_ready", +[] { show_drive_not_ready(); }, kAlert,
         styled(11, 17, 15, 61, &ColourScheme::alert_frame, &ColourScheme::drive_alert_fill),
         {{13, 22, "Drive Not Ready - Press <Any Key> -", &ColourScheme::drive_alert_text}}, true, false, false,
         kCommand, kMenu},
        {"drive_prompt", +[] { show_drive_prompt("Copy From Drive", 'C'); }, kAction,
         styled(11, 24, 15, 56, &ColourScheme::drive_prompt, &ColourScheme::drive_prompt),
         {{11, 33, "Copy From Drive", &ColourScheme::drive_prompt},
          {13, 31, "Enter Drive ID - [C]", &ColourScheme::drive_prompt}},
         false, false, false},
        {"receiving_data", +[] { show_receiving_data(); }, kAction, styled(11, 24, 15, 56, kProgress, kInverse),
         {{13, 34, "Receiving Data", kInverse}}, false, false, false},
        {"waiting_for_local", +[] { show_waiting_for_local(); }, kAction,
         styled(11, 24, 15, 56, kInverse, kProgress), {{13, 32, "Waiting for Local", kProgress}}, false, false,
         false},
        {"waiting_for_remote", +[] { show_waiting_for_remote(); }, kAction,
         styled(11, 24, 15, 56, kInverse, kProgress), {{13, 32, "Waiting for Remote", kProgress}}, false, false,
         false},
        {"busy_window", +[] { show_busy_window(); }, kSilent, plain(11, 24, 15, 56, kProgress, kInverse),
         {{13, 28, "Processing Remote Request", kInverse}}, false, true, false, kMenu, kCommand},
        {"transfer_window", +[] { show_transfer_window(kName12, "1048576"); }, kSilent,
         plain(7, 21, 17, 57, kProgress, kInverse),
         {{9, 25, std::string("File name:        ") + kName12, kInverse},
          {11, 25, "Bytes in File     1048576", kInverse},
          {15, 25, "Waiting for Remote", kInverse}},
         false, false, false},
        {"copying", +[] { show_copying(kName11); }, kSilent, styled(10, 22, 16, 58, kInverse, kProgress),
         {{12, 31, "Copying File Name:", kProgress}, {14, 34, kName11, kProgress}}, false, false, false},
        {"printing", +[] { show_printing(kName12); }, kSilent, styled(10, 22, 16, 58, kInverse, kProgress),
         {{12, 31, "Printing File Name:", kProgress}, {14, 34, kName12, kProgress}}, false, false, false},
        {"removing_directory", +[] { show_removing_directory("C:/PROJECTS/ZANTHIR/OLD"); }, kSilent,
         styled(10, 22, 16, 58, kProgress, kInverse),
         {{12, 31, "Removing Directory", kInverse}, {14, 28, "C:/PROJECTS/ZANTHIR/OLD", kInverse}}, false,
         false, false},
        {"erasing", +[] { show_erasing(kName12); }, kSilent, styled(10, 22, 16, 58, kProgress, kInverse),
         {{12, 31, "Erasing File Name:", kInverse}, {14, 34, kName12, kInverse}}, false, false, false},
        {"make_directory_entry", +[] { show_make_directory_entry(); }, kAction,
         styled(10, 24, 16, 56, &ColourScheme::input_frame, Attr(7)),
         {{12, 31, "Make Directory Name", &ColourScheme::accent}}, false, false, false},
        {"locate_entry", +[] { show_locate_entry(); }, kAction,
         styled(10, 24, 16, 56, &ColourScheme::input_frame, Attr(7)),
         {{12, 32, "Locate File Name", &ColourScheme::accent}}, false, false, false},
        {"making_directory", +[] { show_making_directory("NEWDIR"); }, kSilent,
         styled(10, 22, 16, 58, &ColourScheme::input_frame, Attr(7)),
         {{12, 32, "Making Directory", &ColourScheme::accent}, {14, 37, "NEWDIR", Attr(7)}}, false, false, false},
        {"search_window", +[] { show_search_window("*.TXT"); }, kAction,
         styled(10, 21, 16, 57, &ColourScheme::accent, kMenuText),
         {{12, 31, "Search File Name:", kMenuText}, {14, 37, "*.TXT", kMenuText}}, false, true, true},
        {"search_end", +[] { show_search_end(); }, kAction, kNone,
         {{24, 25, "Press ", kListText}, {24, 31, "<ANY KEY>", &ColourScheme::emphasis},
          {24, 40, " for Main Menu", kListText}},
         true, false, false},
        {"no_files_found", +[] { show_no_files_found(); }, kAlert, kNone,
         {{4, 27, "- - - No Files Found - - -", kListText}, {6, 27, "Press <Any key> to continue", kListText}},
         true, false, false},
        {"tree_screen_frame", +[] { draw_tree_screen_frame("Directory Tree"); }, kAction, kNone,
         {{0, 0, rule(31), &ColourScheme::rule},
          {0, 31, " Directory Tree ", kMenuText},
          {0, 47, rule(32), &ColourScheme::rule},
          {23, 0, rule(79), &ColourScheme::rule},
          {24, 2, "<Home> <Up Arrow> <Page Up> - <Enter> <Esc> - <End> <Down Arrow> <Page Down>", kMenuText}},
         false, true, false},
        {"file_list_frame", +[] { draw_file_list_frame("Files"); }, kAction, kNone,
         with({{0, 0, rule(36), &ColourScheme::rule},
               {0, 36, " Files ", kMenuText},
               {0, 43, rule(36), &ColourScheme::rule},
               {23, 0, rule(79), &ColourScheme::rule},
               {24, 20, "<Page Up> - <Enter> <Esc> - <Page Down>", kMenuText}},
              heading_lines()),
         false, true, false},
        {"pick_list_frame_untitled", +[] { draw_pick_list_frame(""); }, kAction, kNone,
         with({{0, 0, rule(38), &ColourScheme::rule},
               {0, 38, "  ", kMenuText},
               {0, 40, rule(39), &ColourScheme::rule},
               {23, 0, rule(79), &ColourScheme::rule},
               {24, 1, "<Home> <Up Arrow> <Page Up> <Enter> <Do> <Esc> <End> <Down Arrow> <Page Down>",
                kMenuText}},
              heading_lines()),
         false, true, false},
        {"no_serial_port_startup", +[] { show_no_serial_port(kNoPortStartup); }, kAlert,
         plain(11, 32, 15, 48, Attr(1, 7), Attr(7)),
         {{19, 20, "E R R O R   -   NO Serial Port FOUND   -", kCaption},
          {21, 6, "Zanthir requires a Serial Port to communicate with a Remote computer.", kCaption},
          {23, 28, "Press any key to continue", kCaption}},
         true, true, false, kMenu, kMenu, false},
        {"notice_window", +[] { show_notice_window(); }, kAlert,
         styled(10, 10, 16, 69, &ColourScheme::notice_frame, &ColourScheme::notice_text),
         {{14, 27, "Press <Any> Key to Continue", &ColourScheme::notice_text}}, true, true, false, kMenu, kMenu},
        {"escape_intercept", +[] { show_escape_intercept(); }, kAlert, alert_window(10, 20, 16, 60),
         {{12, 25, "<Escape Key> Press Intercepted", kAlertText}, {14, 30, "Exit Program  (Y/N) ", kAlertText}},
         false, true, false, kCommand, kOverlay},
    };
}

// The text of ScreenPc::fill_page's pattern.
std::string pattern(int row, int column, int length) {
    // The letter depends on the cell's index on the page, so a shifted text shows up as well as an
    // erased one. Row 5, column 2 is cell 402, and 402 % 26 = 12 gives 'M'. The formula has to
    // stay in step with fill_page.
    std::string out;
    for (int c = column; c < column + length; ++c) out += static_cast<char>('A' + (row * 80 + c) % 26);
    return out;
}

// The cast to uint8_t keeps a character above 127 from turning into a negative number on its way
// to the key word.
uint16_t key(char c) { return pc::key_word_for_char(static_cast<uint8_t>(c)); }

// Every page holds a pattern, so what a dialog clears and what it leaves
// can be told apart; the program stands at the case's starting level.
void start_at(ScreenPc& screen, Level level) {
    // Filled with attribute 0x03, which differs from the 7 of a cleared cell, so the attribute
    // alone can also tell a cleared cell from one left as it was.
    for (int page = 0; page < screen.video().page_count(); ++page) screen.fill_page(page, 0x03);
    enter_program_screen();
    // Only the command level gets a further step; any other value leaves the program on the menu
    // level.
    if (level == kCommand) {
        enter_command_screen();
        // Filled once more after the level is entered, so that the page holds the full pattern
        // whatever the entry did to it.
        screen.fill_page(screen.video().active_page(), 0x03);
    }
}

// A copy of one text page: 80 by 25 cells of two bytes, the character first and its attribute
// after it. Cell (5, 2) has index 402, so its character is byte 804 and its attribute byte 805.
struct Snapshot {
    std::vector<uint8_t> cells;
    std::string text(int row, int column, int length) const {
        std::string out;
        for (int c = column; c < column + length; ++c) out += static_cast<char>(cells[(row * 80 + c) * 2]);
        return out;
    }
    uint8_t character(int row, int column) const { return cells[(row * 80 + column) * 2]; }
    uint8_t attribute(int row, int column) const { return cells[(row * 80 + column) * 2 + 1]; }
};

Snapshot snapshot_active(ScreenPc& screen) {
    // Takes the page on display at this moment, which may not be the one the dialog started on.
    // The 4000 bytes are copied because the page can change as soon as the dialog goes on.
    const uint8_t* memory = screen.video().page_memory(screen.video().active_page());
    return {std::vector<uint8_t>(memory, memory + 4000)};
}

// Pairs each row of the catalogue with a flag for the monochrome screen, so a dialog is drawn once
// in each scheme. The step test needs no such flag: it looks at sounds, clears and levels on a
// colour screen only.
class DialogScreenTest : public ::testing::TestWithParam<std::tuple<DialogCase, bool>> {};
class DialogStepTest : public ::testing::TestWithParam<DialogCase> {};

// Silent, regular windows: what the screen shows when the dialog waits for
// its key (or when it returns, if it does not wait).
TEST_P(DialogScreenTest, DrawsItsTextsAtTheirPlacesInTheirRoles) {
    const auto& [c, monochrome] = GetParam();
    ScreenPc screen(monochrome);
    start_at(screen, c.start);
    set_sound_style(0);
    set_window_style(0);
    // Cleared after the setup, so that the sound script read below holds only what the dialog
    // itself did.
    screen.clear_trace();

    Snapshot shown;
    bool waited = false;
    // The key is typed only once the program waits. Typed beforehand, it would be read without a
    // wait, and there would be no moment at which to catch the screen.
    screen.pc().clock().on_wait = [&] {
        // Only the first wait counts; a later one would replace the picture with a later state of
        // the screen.
        if (waited) return;
        waited = true;
        shown = snapshot_active(screen);
        // Lets the dialog return: without a key it would go on waiting.
        screen.type(key('x'));
    };
    c.show();
    // The hook refers to locals of this test, so it must be gone before they are.
    screen.pc().clock().on_wait = nullptr;
    // A dialog that does not wait is judged by what it leaves on the screen when it returns.
    if (!waited) shown = snapshot_active(screen);

    EXPECT_EQ(waited, c.waits);
    EXPECT_EQ(screen.sound_script(), "");
    for (const Line& line : c.lines) {
        const int length = static_cast<int>(line.text.size());
        EXPECT_EQ(shown.text(line.row, line.column, length), line.text) << "at " << line.row << "," << line.column;
        for (int i = 0; i < length; ++i) {
            // ASSERT stops at the first wrong cell, so a wrong role gives one message and not one
            // for each character.
            ASSERT_EQ(shown.attribute(line.row, line.column + i), line.attr.value())
                << "\"" << line.text << "\" cell " << i;
        }
    }
    if (c.window.kind != kNoWindow) {
        const Window& w = c.window;
        // Resolved here, with this run's screen in place, because a role or a fixed pair can give
        // another value in monochrome.
        const int frame = w.frame.value();
        const struct {
            int row, column;
            uint8_t glyph;
        } corners[] = {{w.top, w.left, kGlyphTopLeft},
                       {w.top, w.right, kGlyphTopRight},
                       {w.bottom, w.left, kGlyphBottomLeft},
                       {w.bottom, w.right, kGlyphBottomRight}};
        for (const auto& corner : corners) {
            EXPECT_EQ(shown.character(corner.row, corner.column), corner.glyph);
            EXPECT_EQ(shown.attribute(corner.row, corner.column), frame);
        }
        // The interior's last row is blank fill.
        for (int col = w.left + 1; c.blank_last_row && col < w.right; ++col) {
            ASSERT_EQ(shown.character(w.bottom - 1, col), ' ') << col;
            ASSERT_EQ(shown.attribute(w.bottom - 1, col), w.fill.value()) << col;
        }
    }
    // A cell no dialog draws on: blank after a cleared screen, the pattern
    // otherwise.
    if (c.clears) {
        EXPECT_EQ(shown.character(5, 2), ' ');
        EXPECT_EQ(shown.attribute(5, 2), 7);
    } else {
        EXPECT_EQ(shown.character(5, 2), pattern(5, 2, 1)[0]);
        EXPECT_EQ(shown.attribute(5, 2), 0x03);
    }
}

// Beep sounds and the shadow style, on a colour screen: the sound and where
// it falls, whether the window follows the style, the key, the level.
TEST_P(DialogStepTest, PlaysItsSoundTakesItsWindowKindAndEndsOnItsLevel) {
    const DialogCase& c = GetParam();
    ScreenPc screen;
    start_at(screen, c.start);
    // Checks the setup first: if the program did not start on the case's level, the end level
    // below would say little.
    EXPECT_EQ(current_page, c.start);
    set_sound_style(1);
    // Style 2 is needed to tell the kinds apart here, since a styled window then clears a larger
    // area than a plain one with the same edges.
    set_window_style(2);
    // Typed before the call, so a dialog that waits returns at once. One that does not must leave
    // the key unread, which is checked at the end.
    screen.type(key('x'));
    screen.clear_trace();
    c.show();

    const char* expected_sound = c.sound == kAction ? "T700 D5 O" : c.sound == kAlert ? "T300 D100 O" : "";
    EXPECT_EQ(screen.sound_script(), expected_sound);

    // The window's own clear: with the shadow style a styled window fills
    // one row and one column more (clipped to the screen); a plain one not.
    int window_clear = -1, first_tone = -1, first_full_clear = -1;
    const auto& trace = screen.pc().trace();
    const Window& w = c.window;
    // For the edges (11, 24) to (15, 56), a styled clear runs from (12, 25) to (16, 57) and a
    // plain one from (12, 25) to (14, 55). An alert window across the full width ends on column
    // 79, since 80 is cut back to the screen.
    const uint32_t bottom = c.window.kind == kStyled ? std::min(w.bottom + 1, 24) : w.bottom - 1;
    const uint32_t right = c.window.kind == kStyled ? std::min(w.right + 1, 79) : w.right - 1;
    for (int i = 0; i < static_cast<int>(trace.size()); ++i) {
        const TraceEvent& e = trace[static_cast<size_t>(i)];
        if (e.kind == TraceEvent::kTone && first_tone < 0) first_tone = i;
        // For a scroll event, c and d are the upper left corner, e and f the lower right one, and
        // b the attribute the area is filled with.
        if (e.kind != TraceEvent::kScroll) continue;
        if (e.c == 0 && e.d == 0 && e.e == 24 && e.f == 79 && first_full_clear < 0) first_full_clear = i;
        // The area and the fill must both match, so a styled dialog drawn as a plain one leaves
        // window_clear at -1. This index keeps the last match, while the other two keep the first.
        if (e.c == uint32_t(w.top + 1) && e.d == uint32_t(w.left + 1) && e.e == bottom && e.f == right &&
            e.b == uint32_t(w.fill.value())) {
            window_clear = i;
        }
    }
    if (c.window.kind != kNoWindow) {
        EXPECT_GE(window_clear, 0) << "no clear of the window's fill in its kind";
        // A silent dialog has no tone to compare with. For the others the sound comes before the
        // window opens.
        if (first_tone >= 0) {
            EXPECT_LT(first_tone, window_clear);
        }
    }
    if (c.clears) {
        // ASSERT, because with -1 the comparison below would hold as if the clear had come first.
        ASSERT_GE(first_full_clear, 0);
        if (first_tone >= 0) {
            // Both orders occur: cant_find and search_window blank the screen and then sound,
            // while notice_window sounds first.
            EXPECT_EQ(first_full_clear < first_tone, c.clears_first);
        }
    }

    EXPECT_EQ(screen.keys_all_read(), c.waits);
    if (!c.waits) {
        // The key must still be there, and be the one typed; this also shows that a dialog that
        // does not wait has not swallowed it.
        EXPECT_EQ(pc::bios_read_key(), key('x'));
    }
    // The program's own record of the page and the page on display are checked apart, since a
    // dialog could change one and forget the other. For escape_intercept both go from 2 to 3.
    EXPECT_EQ(current_page, c.end);
    EXPECT_EQ(screen.video().active_page(), c.end);
}

// The catalogue times the two screen kinds. The suffix keeps the names unique, as the same dialog
// occurs once with each flag.
INSTANTIATE_TEST_SUITE_P(Catalogue, DialogScreenTest,
                         ::testing::Combine(::testing::ValuesIn(catalogue()), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_mono" : "_colour");
                         });
INSTANTIATE_TEST_SUITE_P(Catalogue, DialogStepTest, ::testing::ValuesIn(catalogue()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Cursor and centring ---------------------------------------------------

struct CursorCase {
    // A dialog and the place where it must leave the cursor. For the two entry windows that is
    // where the name is typed: two rows below the label and in the same column, as with "Make
    // Directory Name" at (12, 31) and the cursor at (14, 31).
    const char* name;
    void (*show)();
    int row, column;
};

void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.name; }

class DialogCursorTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(DialogCursorTest, LeavesTheCursorWhereTheCallerGoesOn) {
    const CursorCase& c = GetParam();
    ScreenPc screen;
    start_at(screen, kCommand);
    set_sound_style(0);
    c.show();
    EXPECT_EQ(screen.cursor(), cursor_at(c.row, c.column));
}

// With an empty name the centring formula takes nothing off, so the cursor stays on column 40.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogCursorTest,
    ::testing::Values(CursorCase{"make_directory_entry", +[] { show_make_directory_entry(); }, 14, 31},
                      CursorCase{"locate_entry", +[] { show_locate_entry(); }, 14, 32},
                      // An empty name: the cursor on column 40, nothing written.
                      CursorCase{"cant_find_empty_name", +[] { show_cant_find(""); }, 14, 40},
                      CursorCase{"copying_empty_name", +[] { show_copying(""); }, 14, 40},
                      CursorCase{"making_directory_empty_name", +[] { show_making_directory(""); }, 14, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialogCentring, EmptyNameWritesNothingOnItsRow) {
    ScreenPc screen;
    start_at(screen, kCommand);
    set_sound_style(0);
    set_window_style(0);
    show_copying("");
    // Columns 23 to 57 are the whole interior of the window on the name's row, so a single stray
    // character would be seen.
    EXPECT_EQ(screen.text(14, 23, 35), std::string(35, ' '));
}

TEST(DialogCentring, AnOverlongNameStartsAtTheLeftEdge) {
    ScreenPc screen;
    start_at(screen, kCommand);
    set_sound_style(0);
    // 83 characters, three more than the screen is wide. Centring would give a start left of the
    // screen, 40 less 42, so the routine has to hold it at column 0.
    const std::string path = "C:/" + std::string(80, 'D');
    show_removing_directory(path.c_str());
    // Only the 80 cells of this row are checked; the test says nothing of where the last three
    // characters go.
    EXPECT_EQ(screen.text(14, 0, 80), path.substr(0, 80));
}

TEST(DialogTransfer, ReturnsTheAttributeOfItsProgressTexts) {
    for (bool mono : {false, true}) {
        ScreenPc screen(mono);
        // The scheme is read after the screen of this round is set up, so each round compares with
        // its own value.
        EXPECT_EQ(show_transfer_window("A", "1"), colours.progress_inverse);
    }
}

// ---- Search results ----------------------------------------------------------

TEST(SearchResults, FirstLineOfAPageClearsAndHeadsTheScreen) {
    ScreenPc screen;
    start_at(screen, kCommand);
    set_sound_style(1);
    screen.clear_trace();
    // The first argument is the number of the result on its page, counted from 0, and a result
    // goes on the row two below that number. Number 0 also clears the screen and writes the
    // heading.
    EXPECT_EQ(show_search_result(0, "*.DOC", "C:/WORK", "REPORT.DOC"), 0);
    EXPECT_EQ(screen.sound_script(), "");
    // The whole row is compared: 25 blanks, the 22 characters of the heading with its mask, and 33
    // blanks make up the 80.
    EXPECT_EQ(screen.text(0, 0, 80), std::string(25, ' ') + "Searching for:   *.DOC" + std::string(33, ' '));
    EXPECT_TRUE(screen.span_has_attribute(0, 25, 17, colours.list_text));
    EXPECT_TRUE(screen.span_has_attribute(0, 42, 5, colours.emphasis));
    EXPECT_EQ(screen.text(2, 0, 30), "     C:/WORK/   REPORT.DOC    ");
    // The caption role covers the directory, the slash put after it and the three blanks, 8 + 3
    // cells; the name starts after them on column 16.
    EXPECT_TRUE(screen.span_has_attribute(2, 5, 11, colours.caption));
    EXPECT_TRUE(screen.span_has_attribute(2, 16, 10, colours.menu_text));
    EXPECT_EQ(screen.text(5, 0, 80), std::string(80, ' '));

    // A later line adds below without clearing.
    EXPECT_EQ(show_search_result(7, "*.DOC", "C:/WORK/OLD", "MEMO.DOC"), 0);
    EXPECT_EQ(screen.text(9, 5, 23), "C:/WORK/OLD/   MEMO.DOC");
    EXPECT_EQ(screen.text(2, 5, 10), "C:/WORK/  ");
    EXPECT_TRUE(screen.keys_all_read());
}

// The keys of the screens whose result tells Esc (its low seven bits) from
// every other key.
struct KeyCase {
    // A key and whether it counts as Esc. The low byte of a key word is the character: 0x9B
    // without its top bit is 0x1B, so 0x019B counts as Esc, while 0x61 in 0x1E61 does not.
    const char* name;
    uint16_t key;
    bool esc;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

const KeyCase kKeyCases[] = {
    {"esc", pc::kKeyEsc, true},         {"esc_with_high_bit", 0x019B, true}, {"enter", pc::kKeyEnter, false},
    {"letter", 0x1E61, false},          {"function_key", pc::kKeyF1, false},
};

// A colour screen on the command level, beeping, with the key typed.
void ready_with_key(ScreenPc& screen, uint16_t key) {
    start_at(screen, kCommand);
    set_sound_style(1);
    // Typed before the routine runs, so a read finds the key at once, and a routine that reads
    // none leaves it for the test to find.
    screen.type(key);
    screen.clear_trace();
}

// The last number without a pause. Esc is typed because it is the key that would change the result
// if it were read; the untouched pattern on row 24 shows that no prompt was drawn.
TEST(SearchResults, LineBeforeThePauseReadsNoKey) {
    ScreenPc screen;
    ready_with_key(screen, pc::kKeyEsc);
    EXPECT_EQ(show_search_result(19, "*.*", "C:", "A.TXT"), 0);
    EXPECT_EQ(screen.sound_script(), "");
    EXPECT_EQ(screen.text(24, 26, 27), pattern(24, 26, 27));
    EXPECT_EQ(pc::bios_read_key(), pc::kKeyEsc);
}

class SearchPauseTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SearchPauseTest, PausesAfterTheTwentyFirstLine) {
    const KeyCase& c = GetParam();
    ScreenPc screen;
    ready_with_key(screen, c.key);
    // Number 20 is the twenty-first result and goes on row 22. Esc gives -1, which tells the
    // caller to end the search; any other key gives 0, as a line without a pause does.
    EXPECT_EQ(show_search_result(20, "*.*", "C:/BIN", "LAST.EXE"), c.esc ? -1 : 0);
    EXPECT_EQ(screen.text(22, 5, 18), "C:/BIN/   LAST.EXE");
    EXPECT_EQ(screen.sound_script(), "T700 D5 O");
    EXPECT_EQ(screen.text(24, 26, 27), "Press <ANY KEY> to Continue");
    // The prompt changes role twice: 6 cells, then the 9 of "<ANY KEY>", then 12, which together
    // are its 27 characters.
    EXPECT_TRUE(screen.span_has_attribute(24, 26, 6, colours.list_text));
    EXPECT_TRUE(screen.span_has_attribute(24, 32, 9, colours.emphasis));
    EXPECT_TRUE(screen.span_has_attribute(24, 41, 12, colours.list_text));
    EXPECT_TRUE(screen.keys_all_read());
}

INSTANTIATE_TEST_SUITE_P(Keys, SearchPauseTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- "No Files Found" over an empty file list ---------------------------------

class NoFilesInListTest : public ::testing::TestWithParam<KeyCase> {};

// The file list frame first (with its action sound), then the alert and the
// three lines; the key read decides the result.
TEST_P(NoFilesInListTest, DrawsTheListFrameThenTheLinesAndTellsEscFromOtherKeys) {
    const KeyCase& c = GetParam();
    ScreenPc screen;
    ready_with_key(screen, c.key);
    // Esc comes back as 27 even when it was typed with its high bit set; the other keys of the
    // table all give 242, so the caller does not learn which one it was.
    EXPECT_EQ(show_no_files_in_list("Files"), c.esc ? 27 : 242);
    // The two sounds in this order show that the frame came first: the action sound is the
    // frame's, the alert belongs to the message.
    EXPECT_EQ(screen.sound_script(), "T700 D5 O T300 D100 O");
    EXPECT_TRUE(screen.keys_all_read());
    // Leaves out the rules beside the title, which the catalogue's file_list_frame row already
    // covers. The message has one line more than no_files_found, on row 8.
    const std::vector<Line> lines = with({{0, 36, " Files ", kMenuText},
                                          {23, 0, rule(79), &ColourScheme::rule},
                                          {24, 20, "<Page Up> - <Enter> <Esc> - <Page Down>", kMenuText},
                                          {4, 27, "- - - No Files Found - - -", kListText},
                                          {6, 27, "Press <Any key> to continue", kListText},
                                          {8, 27, "or <ESC key> for  Main Menu", kListText}},
                                         heading_lines());
    for (const Line& line : lines) {
        const int length = static_cast<int>(line.text.size());
        EXPECT_EQ(screen.text(line.row, line.column, length), line.text);
        EXPECT_TRUE(screen.span_has_attribute(line.row, line.column, length, line.attr.value())) << line.text;
    }
    EXPECT_EQ(screen.text(5, 0, 80), std::string(80, ' ')) << "the screen was cleared";
    EXPECT_EQ(current_page, kCommand);
}

INSTANTIATE_TEST_SUITE_P(Keys, NoFilesInListTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Pick pointer, title box, fixed screens ----------------------------------

TEST(PickPointer, DrawnInTheRuleAndErasedInAttributeSeven) {
    ScreenPc screen;
    screen.fill_page(0, 0x03);
    draw_pick_pointer(6, 1);
    // The pointer takes three cells from the given column. The pattern on both sides of it shows
    // that no cell beyond them was written.
    EXPECT_EQ(screen.text(6, 0, 5), pattern(6, 0, 1) + "-->" + pattern(6, 4, 1));
    EXPECT_TRUE(screen.span_has_attribute(6, 1, 3, colours.rule));
    erase_pick_pointer(6, 1);
    EXPECT_EQ(screen.text(6, 1, 3), "   ");
    // Erasing writes blanks in attribute 7 and does not bring back what was there before: the
    // cells had 0x03 before the pointer was drawn.
    EXPECT_TRUE(screen.span_has_attribute(6, 1, 3, 0x07));
    EXPECT_EQ(screen.attribute(6, 4), 0x03);
}

TEST(TitleBox, ColourBandsAroundTheName) {
    ScreenPc screen;
    draw_title_box();
    // Thirteen cells, as wide as the spaced-out name between the two bands: six blocks, a star,
    // six blocks.
    const std::string band = "\xDB\xDB\xDB\xDB\xDB\xDB*\xDB\xDB\xDB\xDB\xDB\xDB";
    // One attribute per cell of the band, the same from both ends towards the star in the middle.
    const uint8_t band_attributes[] = {4, 4, 7, 7, 1, 1, 6, 1, 1, 7, 7, 4, 4};
    for (int row : {12, 14}) {
        // Read one cell wider on each side, so the blanks between the band and the frame are
        // checked too.
        EXPECT_EQ(screen.text(row, 33, 15), " " + band + " ");
        for (int i = 0; i < 13; ++i) EXPECT_EQ(screen.attribute(row, 34 + i), band_attributes[i]) << row << " " << i;
    }
    EXPECT_EQ(screen.text(13, 33, 15), " Z A N T H I R ");
    EXPECT_TRUE(screen.span_has_attribute(13, 34, 13, 14));
    EXPECT_EQ(screen.attribute(13, 33), 7);
    // The frame runs from (11, 32) to (15, 48), the same window that the no_serial_port_startup
    // row expects.
    EXPECT_EQ(screen.character(11, 32), kGlyphTopLeft);
    EXPECT_EQ(screen.character(15, 48), kGlyphBottomRight);
    EXPECT_TRUE(screen.span_has_attribute(11, 32, 17, 1));
}

TEST(TitleBox, MonochromeShadesAroundTheName) {
    ScreenPc screen(true);
    draw_title_box();
    // Without colours the band is told apart by its shading: the glyphs change in steps towards
    // the middle and back, all in attribute 7.
    const std::string band = "\xDB\xB2\xB2\xB1\xB1\xB0\xB0\xB0\xB1\xB1\xB2\xB2\xDB";
    for (int row : {12, 14}) {
        EXPECT_EQ(screen.text(row, 34, 13), band);
        // Takes in the 17 cells from frame to frame, so the border must have attribute 7 as well.
        EXPECT_TRUE(screen.span_has_attribute(row, 32, 17, 7));
    }
    EXPECT_EQ(screen.text(13, 34, 13), "Z A N T H I R");
    EXPECT_TRUE(screen.span_has_attribute(11, 32, 17, 7));
}

TEST(NoSerialPort, OptionsFormReturnsToTheScreenAndCursorBelow) {
    for (bool mono : {false, true}) {
        ScreenPc screen(mono);
        start_at(screen, kMenu);
        // A place of the test's own choosing, so that the check at the end shows the cursor was
        // put back there.
        set_cursor(8, 9);
        const uint8_t* memory = screen.video().page_memory(static_cast<uint8_t>(current_page));
        // Copied before the call, because the pointer leads into live page memory that the dialog
        // could change.
        const std::vector<uint8_t> below(memory, memory + 4000);
        const int16_t page = current_page;
        screen.type(key('x'));
        // Made visible on purpose, so that finding it hidden at the end is the work of the routine
        // and not of the setup.
        show_cursor();
        show_no_serial_port(kNoPortOptions);
        EXPECT_TRUE(screen.keys_all_read());
        EXPECT_EQ(current_page, page);
        const uint8_t* after = screen.video().page_memory(static_cast<uint8_t>(current_page));
        // Characters and attributes are compared together, all 4000 bytes, so a change of colour
        // alone would fail too.
        EXPECT_EQ(std::vector<uint8_t>(after, after + 4000), below) << (mono ? "mono" : "colour");
        EXPECT_EQ(screen.cursor(), cursor_at(8, 9));
        EXPECT_FALSE(screen.video().cursor_visible());
    }
}

TEST(NoticeWindow, NamesTheProgramInsideTheWindow) {
    ScreenPc screen;
    start_at(screen, kMenu);
    screen.type(key('x'));
    show_notice_window();
    // Read from the command level's page, as the window is drawn there and the program is back on
    // the menu page by now. The 48 cells from column 21 end at column 68, just inside the right
    // frame.
    const std::string line = screen.text(12, 21, 48, kCommand);
    EXPECT_EQ(line.find("Zanthir"), 0u);
    // The text says more than the name and stands clear of the frame: its
    // last cell no closer to the right edge (column 69) than its first is to
    // the left edge (column 10).
    const size_t end = line.find_last_not_of(' ');
    // ASSERT, because the sums below would wrap round with npos.
    ASSERT_NE(end, std::string::npos);
    // The name fills cells 0 to 6, so a last character beyond cell 7 means that more text follows
    // it.
    EXPECT_GT(end, 7u);
    // The left margin is 21 - 10 = 11 columns, so the text may reach column 69 - 11 = 58 at most,
    // which is cell 37 of the line.
    EXPECT_LE(21 + end, 69u - (21u - 10u));
    EXPECT_FALSE(screen.video().cursor_visible());
}

}  // namespace
