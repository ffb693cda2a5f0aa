// Cursor, text, frames, bars, colour scheme and printer output on the
// virtual PC's video adapter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/bars.h"
#include "screen/colour_scheme.h"
#include "screen/frames.h"
#include "printer/printer.h"
#include "screen/text.h"
#include "screen_fixture.h"

namespace {

using pc::TraceEvent;
using screen_test::cursor_at;
using screen_test::ScreenPc;

// ---- Colour scheme -------------------------------------------------------

struct SchemeCase {
    const char* name;
    bool monochrome;
    int mode;
    // The table rows fill this by position, so their values must stay in the order in which
    // ColourScheme declares its fields.
    ColourScheme expected;
};

// gtest finds this through the argument's type, so it must stay in the namespace of SchemeCase.
// Failures then show the case name instead of a dump of the raw bytes.
void PrintTo(const SchemeCase& c, std::ostream* out) { *out << c.name; }

// In the monochrome row only the first role, the selection bar, is reverse video (0x70); every
// other role is plain 0x07.
const SchemeCase kSchemes[] = {
    {"colour", false, 3,
     {0x5E, 0x02, 0x0E, 0x0A, 0x06, 0x50, 0x5E, 0x01, 0x74, 0x47, 0x40, 0xC7, 0x67, 0x17, 0x75, 0x57, 0x17,
      0x71, 0x04}},
    {"monochrome", true, 7,
     {0x70, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
      0x07, 0x07}},
};

class ColourSchemeTest : public ::testing::TestWithParam<SchemeCase> {};

// Nothing but the ScreenPc constructor runs before the checks, so video_mode and colours must
// already be set for the chosen adapter when it returns.
TEST_P(ColourSchemeTest, EveryRoleTakesItsValueForTheScreen) {
    const SchemeCase& c = GetParam();
    ScreenPc screen(c.monochrome);
    EXPECT_EQ(video_mode, c.mode);
    EXPECT_EQ(monochrome_screen(), c.monochrome);
    // Pairs each field with its name so that a mismatch reports the role. The uint16_t members
    // make gtest print numbers, where a byte type would be shown as a character.
    const struct {
        const char* role;
        uint16_t actual, expected;
    } roles[] = {
        {"selection_bar", colours.selection_bar, c.expected.selection_bar},
        {"list_text", colours.list_text, c.expected.list_text},
        {"menu_text", colours.menu_text, c.expected.menu_text},
        {"emphasis", colours.emphasis, c.expected.emphasis},
        {"caption", colours.caption, c.expected.caption},
        {"options_frame", colours.options_frame, c.expected.options_frame},
        {"options_text", colours.options_text, c.expected.options_text},
        {"accent", colours.accent, c.expected.accent},
        {"alert_frame", colours.alert_frame, c.expected.alert_frame},
        {"alert_text", colours.alert_text, c.expected.alert_text},
        {"drive_alert_fill", colours.drive_alert_fill, c.expected.drive_alert_fill},
        {"drive_alert_text", colours.drive_alert_text, c.expected.drive_alert_text},
        {"drive_prompt", colours.drive_prompt, c.expected.drive_prompt},
        {"input_frame", colours.input_frame, c.expected.input_frame},
        {"notice_frame", colours.notice_frame, c.expected.notice_frame},
        {"notice_text", colours.notice_text, c.expected.notice_text},
        {"progress", colours.progress, c.expected.progress},
        {"progress_inverse", colours.progress_inverse, c.expected.progress_inverse},
        {"rule", colours.rule, c.expected.rule},
    };
    for (const auto& r : roles) EXPECT_EQ(r.actual, r.expected) << r.role;
}

// The returned name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, ColourSchemeTest, ::testing::ValuesIn(kSchemes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Text ------------------------------------------------------------------

TEST(Text, PutCharWritesCountCopiesOnTheCurrentPageAndMovesTheCursor) {
    ScreenPc screen;
    // The fill gives each cell a letter from its index, so a stray write on page 1 would show.
    // Cell (5, 10) has index 5 * 80 + 10 = 410, and 410 % 26 = 20 makes it 'U'.
    screen.fill_page(1, 0x07);
    // Assigned directly, with no level entered, so the page number in the traced write must come
    // from this variable.
    current_page = 2;
    set_cursor(5, 10);
    screen.clear_trace();
    put_char('x', 0x1E, 4);

    const auto writes = screen.events(TraceEvent::kWriteCell);
    ASSERT_EQ(writes.size(), 1u);  // one write with a count, not four
    EXPECT_EQ(writes[0].a, 2u);    // page
    EXPECT_EQ(writes[0].b, 5u);
    EXPECT_EQ(writes[0].c, 10u);
    EXPECT_EQ(writes[0].d, static_cast<uint32_t>('x'));
    EXPECT_EQ(writes[0].e, 0x1Eu);
    EXPECT_EQ(writes[0].f, 4u);
    // Reads one cell more on each side of columns 10 to 13, so a count that is off by one in
    // either direction fails.
    EXPECT_EQ(screen.text(5, 9, 6), " xxxx ");
    EXPECT_TRUE(screen.span_has_attribute(5, 10, 4, 0x1E));
    // The cursor ends just after the run, at column 10 + 4 = 14, although the whole run was a
    // single write.
    EXPECT_EQ(screen.cursor(), cursor_at(5, 14));
    EXPECT_EQ(get_cursor(), cursor_at(5, 14));
    // The other pages are not touched.
    EXPECT_EQ(screen.character(5, 10, 1), 'A' + (5 * 80 + 10) % 26);
    EXPECT_EQ(screen.character(5, 10, 0), ' ');
}

TEST(Text, PutStringShowsEveryByteAsAGlyphAndEndsAfterIt) {
    ScreenPc screen;
    set_cursor(7, 3);
    screen.clear_trace();
    // 0x07 and 0x0D are bell and carriage return to teletype-style output. Here each must fill a
    // cell and move the cursor by one, so four bytes from column 3 end at column 7.
    put_string("A\x07\x0D\xDB", 0x4E);
    EXPECT_EQ(screen.events(TraceEvent::kWriteCell).size(), 4u);
    EXPECT_EQ(screen.text(7, 3, 4), "A\x07\x0D\xDB");
    EXPECT_TRUE(screen.span_has_attribute(7, 3, 4, 0x4E));
    EXPECT_EQ(screen.cursor(), cursor_at(7, 7));
}

TEST(Text, PutStringOfNothingWritesNothingAndLeavesTheCursor) {
    ScreenPc screen;
    set_cursor(12, 40);
    screen.clear_trace();
    put_string("", 0x4E);
    EXPECT_TRUE(screen.events(TraceEvent::kWriteCell).empty());
    EXPECT_EQ(screen.cursor(), cursor_at(12, 40));
}

TEST(Text, ClearScreenBlanksEverythingInAttributeSevenEvenInColour) {
    ScreenPc screen;
    // Fills the screen with letters in another attribute, so both the blanks and the 0x07 found
    // below must come from clear_screen().
    screen.fill_page(0, 0x5E);
    screen.clear_trace();
    clear_screen();
    const auto scrolls = screen.events(TraceEvent::kScroll);
    ASSERT_EQ(scrolls.size(), 1u);
    const TraceEvent& s = scrolls[0];
    // One scroll event does all the clearing: b is the attribute, c and d the top left cell, e and
    // f the bottom right one. The corners are inclusive, hence 24 and 79 rather than 25 and 80.
    EXPECT_EQ(std::vector<uint32_t>({s.a, s.b, s.c, s.d, s.e, s.f}), std::vector<uint32_t>({0, 7, 0, 0, 24, 79}));
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(screen.text(row, 0, 80), std::string(80, ' ')) << row;
        EXPECT_TRUE(screen.span_has_attribute(row, 0, 80, 0x07)) << row;
    }
}

TEST(Text, ClearWindowBlanksTheRectangleCornersIncluded) {
    ScreenPc screen;
    screen.fill_page(0, 0x02);
    clear_window(3, 4, 6, 10, 0x47);
    // The loops run one cell beyond rows 3 to 6 and columns 4 to 10 on every side, so a window
    // cleared too large is caught as well as one too small.
    for (int row = 2; row <= 7; ++row) {
        for (int column = 3; column <= 11; ++column) {
            const bool inside = row >= 3 && row <= 6 && column >= 4 && column <= 10;
            EXPECT_EQ(screen.attribute(row, column), inside ? 0x47 : 0x02) << row << "," << column;
            // Works as an inside test because the fill pattern consists of letters only; a blank
            // can only have come from clear_window().
            EXPECT_EQ(screen.character(row, column) == ' ', inside) << row << "," << column;
        }
    }
}

struct ShapeCase {
    const char* name;
    bool monochrome;
    // Hiding sets bit five of the start line and leaves the end line alone: 6 | 0x20 = 0x26 in
    // colour, 12 | 0x20 = 0x2C in monochrome.
    uint8_t shown_start, shown_end, hidden_start, hidden_end;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class CursorShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CursorShapeTest, ShowAndHideSetTheUnderlineOrBitFive) {
    const ShapeCase& c = GetParam();
    ScreenPc screen(c.monochrome);
    show_cursor();
    EXPECT_EQ(screen.video().cursor_start(), c.shown_start);
    EXPECT_EQ(screen.video().cursor_end(), c.shown_end);
    EXPECT_TRUE(screen.video().cursor_visible());
    hide_cursor();
    EXPECT_EQ(screen.video().cursor_start(), c.hidden_start);
    EXPECT_EQ(screen.video().cursor_end(), c.hidden_end);
    EXPECT_FALSE(screen.video().cursor_visible());
}

INSTANTIATE_TEST_SUITE_P(Screens, CursorShapeTest,
                         ::testing::Values(ShapeCase{"colour", false, 6, 7, 0x26, 7},
                                           ShapeCase{"monochrome", true, 12, 13, 0x2C, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Text, CursorSlotsKeepTheirPositionsApart) {
    ScreenPc screen;
    set_cursor(3, 4);
    save_cursor(kProgramSlot);
    set_cursor(10, 20);
    save_cursor(kOverlaySlot);
    // Moves away from both saved positions, so that neither restore can pass by finding the cursor
    // already in place.
    set_cursor(24, 79);
    restore_cursor(kProgramSlot);
    EXPECT_EQ(screen.cursor(), cursor_at(3, 4));
    restore_cursor(kOverlaySlot);
    EXPECT_EQ(screen.cursor(), cursor_at(10, 20));
}

// ---- Frames ----------------------------------------------------------------

// The cells of a screen area as text: frame glyphs as letters, anything else
// as it stands. T/t top corners, B/b bottom corners, = horizontal, | vertical,
// v/^ dividers' top and bottom tees, > and < their left and right tees.
std::string picture(ScreenPc& screen, int top, int left, int bottom, int right) {
    // Each row ends in a newline, which lets the expected pictures be written as one string
    // literal per screen row.
    std::string out;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const uint8_t ch = screen.character(row, column);
            switch (ch) {
            case kGlyphTopLeft: out += 'T'; break;
            case kGlyphTopRight: out += 't'; break;
            case kGlyphBottomLeft: out += 'B'; break;
            case kGlyphBottomRight: out += 'b'; break;
            case kGlyphHorizontal: out += '='; break;
            case kGlyphVertical: out += '|'; break;
            case kGlyphTeeDown: out += 'v'; break;
            case kGlyphTeeUp: out += '^'; break;
            case kGlyphTeeRight: out += '>'; break;
            case kGlyphTeeLeft: out += '<'; break;
            // Blanks become dots so that the empty margin around a frame is visible in the
            // expected picture.
            case ' ': out += '.'; break;
            // Includes kGlyphCross, which has no letter and comes out as the raw byte 0xCE.
            // Ordinary text is copied too, so a 'T' on the screen would look like a corner.
            default: out += static_cast<char>(ch); break;
            }
        }
        out += '\n';
    }
    return out;
}

TEST(Frames, GlyphCodesAreTheDoubleLineSet) {
    const uint8_t codes[] = {kGlyphVertical, kGlyphHorizontal, kGlyphTopLeft, kGlyphTopRight,
                             kGlyphBottomLeft, kGlyphBottomRight, kGlyphTeeDown, kGlyphTeeUp,
                             kGlyphTeeRight, kGlyphTeeLeft, kGlyphCross};
    const uint8_t expected[] = {0xBA, 0xCD, 0xC9, 0xBB, 0xC8, 0xBC, 0xCB, 0xCA, 0xCC, 0xB9, 0xCE};
    // sizeof gives the number of entries only because the elements are single bytes. The two
    // arrays must keep the same order.
    for (size_t i = 0; i < sizeof codes; ++i) EXPECT_EQ(codes[i], expected[i]) << i;
}

struct FrameCase {
    const char* name;
    int top, left, bottom, right;
    const char* picture;  // rows top-1 .. bottom+1, columns left-1 .. right+1
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

// Besides the ordinary shape, the cases shrink the frame to its smallest width, its smallest
// height and both together, where the horizontal runs, the sides or both vanish.
const FrameCase kFrames[] = {
    {"wide", 2, 3, 5, 8,
     "........\n"
     ".T====t.\n"
     ".|....|.\n"
     ".|....|.\n"
     ".B====b.\n"
     "........\n"},
    {"right_is_left_plus_one", 2, 3, 5, 4,
     "....\n"
     ".Tt.\n"
     ".||.\n"
     ".||.\n"
     ".Bb.\n"
     "....\n"},
    {"bottom_is_top_plus_one", 2, 3, 3, 8,
     "........\n"
     ".T====t.\n"
     ".B====b.\n"
     "........\n"},
    {"two_by_two", 2, 3, 3, 4,
     "....\n"
     ".Tt.\n"
     ".Bb.\n"
     "....\n"},
};

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, DrawsSidesThenRunsThenCornersAndNothingElse) {
    const FrameCase& c = GetParam();
    ScreenPc screen;
    screen.clear_trace();
    draw_frame(c.top, c.left, c.bottom, c.right, 0x74);
    EXPECT_EQ(picture(screen, c.top - 1, c.left - 1, c.bottom + 1, c.right + 1), c.picture);

    // The order and the runs: one write per side cell, one counted write
    // per horizontal edge, then the four corners.
    std::vector<std::vector<uint32_t>> expected;
    // Sides cover only the rows between the corners. "wide" (rows 2 to 5) gives rows 3 and 4; with
    // bottom = top + 1 the loop doesn't run at all.
    for (int row = c.top + 1; row <= c.bottom - 1; ++row) {
        expected.push_back({uint32_t(row), uint32_t(c.left), kGlyphVertical, 1});
        expected.push_back({uint32_t(row), uint32_t(c.right), kGlyphVertical, 1});
    }
    // Cells between the corners: 8 - 3 - 1 = 4 for "wide", but 4 - 3 - 1 = 0 when right is left +
    // 1. In that case no edge write is expected, not even one with a count of zero.
    const uint32_t run = static_cast<uint32_t>(c.right - c.left - 1);
    if (run >= 1) {
        expected.push_back({uint32_t(c.top), uint32_t(c.left + 1), kGlyphHorizontal, run});
        expected.push_back({uint32_t(c.bottom), uint32_t(c.left + 1), kGlyphHorizontal, run});
    }
    expected.push_back({uint32_t(c.top), uint32_t(c.left), kGlyphTopLeft, 1});
    expected.push_back({uint32_t(c.top), uint32_t(c.right), kGlyphTopRight, 1});
    expected.push_back({uint32_t(c.bottom), uint32_t(c.left), kGlyphBottomLeft, 1});
    expected.push_back({uint32_t(c.bottom), uint32_t(c.right), kGlyphBottomRight, 1});
    std::vector<std::vector<uint32_t>> actual;
    for (const TraceEvent& e : screen.events(TraceEvent::kWriteCell)) {
        EXPECT_EQ(e.e, 0x74u);
        // Row, column, glyph and count, in the same order as the expected entries. The attribute
        // is the same for the whole frame and is checked on its own above.
        actual.push_back({e.b, e.c, e.d, e.f});
    }
    EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrameTest, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Frames, DividersEndInTeesAcrossTheFrame) {
    ScreenPc screen;
    draw_frame(1, 1, 6, 10, 0x01);
    // Must follow draw_frame(), because the tees replace cells of the frame's edges: (1, 5) and
    // (6, 5) here, (3, 1) and (3, 10) for the horizontal divider.
    draw_vertical_divider(1, 5, 6, 0x01);
    draw_horizontal_divider(3, 1, 10, 0x01);
    set_cursor(3, 5);
    // Neither divider draws a junction where they meet, so the caller puts the cross at (3, 5)
    // itself, after both, or the later line would run straight through.
    put_char(kGlyphCross, 0x01, 1);
    EXPECT_EQ(picture(screen, 1, 1, 6, 10),
              "T===v====t\n"
              "|...|....|\n"
              ">===\xCE====<\n"
              "|...|....|\n"
              "|...|....|\n"
              "B===^====b\n");
    EXPECT_TRUE(screen.span_has_attribute(3, 1, 10, 0x01));
}

TEST(Frames, NarrowHorizontalDividerIsOnlyItsTees) {
    ScreenPc screen;
    screen.clear_trace();
    // Columns 7 and 8 leave nothing between the tees, so just two writes are expected and no empty
    // run.
    draw_horizontal_divider(4, 7, 8, 0x01);
    EXPECT_EQ(picture(screen, 4, 6, 4, 9), ".><.\n");
    EXPECT_EQ(screen.events(TraceEvent::kWriteCell).size(), 2u);
}

TEST(Frames, DrawWindowFillsTheInteriorAndIgnoresTheWindowStyle) {
    ScreenPc screen;
    screen.fill_page(0, 0x02);
    set_window_style(2);  // shadow: must not matter here
    // The frame takes 0x74 and the interior 0x47. Inside the border lie rows 11 to 15 and columns
    // 25 to 55, which is the width of 31 checked below; the top edge, corners included, spans 33.
    draw_window(10, 24, 16, 56, 0x74, 0x47);
    for (int row = 11; row <= 15; ++row) {
        EXPECT_EQ(screen.text(row, 25, 31), std::string(31, ' ')) << row;
        EXPECT_TRUE(screen.span_has_attribute(row, 25, 31, 0x47)) << row;
    }
    EXPECT_EQ(screen.character(10, 24), kGlyphTopLeft);
    EXPECT_EQ(screen.character(16, 56), kGlyphBottomRight);
    EXPECT_TRUE(screen.span_has_attribute(10, 24, 33, 0x74));
    // No shadow band below or to the right.
    EXPECT_EQ(screen.attribute(17, 30), 0x02);
    EXPECT_EQ(screen.attribute(12, 57), 0x02);
}

// ---- Bars ------------------------------------------------------------------

struct BarCase {
    const char* name;
    const char* row_text;  // written at column 10 in attribute 0x02
    int painted;           // cells from column 10 that take the bar
};

void PrintTo(const BarCase& c, std::ostream* out) { *out << c.name; }

// An entry bar ends at the first blank or after 14 cells, whichever comes first. "README.TXT"
// stops after 10, a leading blank gives 0, and 18 letters in a row are cut at 14.
const BarCase kEntryBars[] = {
    {"stops_at_blank", "README.TXT   12345", 10},
    {"blank_first_cell", " NAME", 0},
    {"fourteen_cells_at_most", "ABCDEFGHIJKLMNOPQR", 14},
    {"exactly_fourteen", "ABCDEFGHIJKLMN QR", 14},
};

class EntryBarTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(EntryBarTest, PaintsTheEntryLettersOnlyAndKeepsCharacters) {
    const BarCase& c = GetParam();
    for (bool on : {true, false}) {
        ScreenPc screen;
        set_cursor(4, 10);
        // 0x33 is neither the selection bar's attribute nor the list text's, so painted cells can
        // be told from untouched ones in both passes.
        put_string(c.row_text, 0x33);
        screen.clear_trace();
        if (on) bar_on_entry(4, 10);
        else bar_off_entry(4, 10);
        // Switching the bar off doesn't bring back the attribute that was there before; it paints
        // the list text colour, here over 0x33.
        const uint8_t bar = on ? colours.selection_bar : colours.list_text;
        const int length = static_cast<int>(std::string(c.row_text).size());
        EXPECT_EQ(screen.text(4, 10, length), c.row_text);
        for (int i = 0; i < length; ++i) {
            EXPECT_EQ(screen.attribute(4, 10 + i), i < c.painted ? bar : 0x33) << (on ? "on " : "off ") << i;
        }
        // Cells are rewritten one at a time, and a blank first cell causes no write at all.
        EXPECT_EQ(screen.events(TraceEvent::kWriteCell).size(), static_cast<size_t>(c.painted));
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryBarTest, ::testing::ValuesIn(kEntryBars),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bars, SpansPaintExactlyTheirWidthBlanksIncluded) {
    ScreenPc screen;
    set_cursor(6, 20);
    put_string(" Copy  Files ", 0x33);
    // Twelve cells from column 20 end at column 31, the 's' of "Files". The thirteenth character,
    // a blank at column 32, must keep 0x33. Unlike the entry bar, the span doesn't stop at the
    // blanks within it.
    bar_on_span(6, 20, 12);
    EXPECT_EQ(screen.text(6, 20, 13), " Copy  Files ");
    EXPECT_TRUE(screen.span_has_attribute(6, 20, 12, colours.selection_bar));
    EXPECT_EQ(screen.attribute(6, 32), 0x33);
    EXPECT_EQ(screen.attribute(6, 19), 0x07);
    bar_off_span(6, 20, 12);
    // Spans go back to the menu text colour, whereas entries go back to the list text colour.
    EXPECT_TRUE(screen.span_has_attribute(6, 20, 12, colours.menu_text));
    EXPECT_EQ(screen.text(6, 20, 13), " Copy  Files ");
}

TEST(Bars, MonochromeBarIsReverseVideo) {
    ScreenPc screen(true);
    set_cursor(2, 0);
    put_string("FILE.DAT", 0x07);
    bar_on_entry(2, 0);
    // The name has eight letters and the blank cell after it ends the bar, so no length is passed.
    EXPECT_TRUE(screen.span_has_attribute(2, 0, 8, 0x70));
    bar_off_entry(2, 0);
    EXPECT_TRUE(screen.span_has_attribute(2, 0, 8, 0x07));
}

// ---- Printer ---------------------------------------------------------------

TEST(Printer, EachCharacterGoesToThePrinterAsOneByte) {
    ScreenPc screen;
    // Zero must be sent like any other byte rather than end the output, and 0xFF must arrive
    // unchanged. The int('A') keeps the list to a single type, which the braces need.
    for (int c : {int('A'), 0x0C, 0x00, 0xFF}) printer_put_char(c);
    // Compares the printer's whole output, so an added line end or a translated form feed would
    // fail.
    EXPECT_EQ(screen.pc().printer().printed, (test::Bytes{'A', 0x0C, 0x00, 0xFF}));
}

}  // namespace
