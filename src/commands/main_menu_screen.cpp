// The main screen: boxes, dividers, the port caption, the banner and the
// item texts, drawn once at start-up.
#include "commands/main_menu.h"
#include "commands/main_menu_items.h"
#include "link/link_settings.h"
#include "screen/colour_scheme.h"
#include "screen/dialog_parts.h"
#include "screen/frames.h"
#include "screen/glyph_runs.h"
#include "screen/text.h"

namespace {

using dialog::text_at;

// Colour attributes of the banner, not roles of the scheme.
constexpr int kRed = 4;
constexpr int kGrey = 7;
constexpr int kBlue = 1;
constexpr int kBrown = 6;
constexpr int kYellow = 14;

// The banner's two halves around the name, 29 columns in all.
constexpr GlyphRun kColourLeft[] = {
    {kGlyphFullBlock, kRed, 2}, {kGlyphFullBlock, kGrey, 2}, {kGlyphFullBlock, kBlue, 2}, {'*', kBrown, 1},
    {' ', kBrown, 1},
};
constexpr GlyphRun kColourRight[] = {
    {' ', kBrown, 1}, {'*', kBrown, 1}, {kGlyphFullBlock, kBlue, 2}, {kGlyphFullBlock, kGrey, 2},
    {kGlyphFullBlock, kRed, 2},
};
// Shades stand in for the colours on a monochrome screen. Each half is 8 columns wide, as the
// colour halves are, so the 13-column name starts at column 34 in both cases.
constexpr GlyphRun kMonoLeft[] = {
    {kGlyphFullBlock, kGrey, 1}, {kGlyphDarkShade, kGrey, 2}, {kGlyphMediumShade, kGrey, 2},
    {kGlyphLightShade, kGrey, 2}, {' ', kGrey, 1},
};
constexpr GlyphRun kMonoRight[] = {
    {' ', kGrey, 1}, {kGlyphLightShade, kGrey, 2}, {kGlyphMediumShade, kGrey, 2},
    {kGlyphDarkShade, kGrey, 2}, {kGlyphFullBlock, kGrey, 1},
};

// The cursor is set once and each part follows on from the last, so the order of the calls is the
// order on the screen. The 29 columns run from 26 to 54, between the dividers at 24 and 56.
void draw_banner() {
    set_cursor(1, 26);
    const bool mono = monochrome_screen();
    put_runs(mono ? kMonoLeft : kColourLeft);
    put_string("Z A N T H I R", mono ? kGrey : kYellow);
    put_runs(mono ? kMonoRight : kColourRight);
}

void cross_at(int row, int column) {
    set_cursor(row, column);
    put_char(kGlyphCross, colours.accent, 1);
}

// The two lines of a copy or print group, starting on the given row.
void draw_group_lines(int row) {
    // Nine spaces after the 15-character first text put the second at column 54, where
    // kMenuItemTable places its bar. A change to the spacing would leave the bar beside the text.
    text_at(row, 30, "Local to Remote         Local to Local", colours.menu_text);
    text_at(row + 1, 30, "Remote to Local         Remote to Remote", colours.menu_text);
}

}  // namespace

void draw_port_caption() {
    const int port = link_port();
    // There is room for one digit and the closing zero: port 2 gives "2", and a port outside 1 to
    // 9 shows as "?".
    const char digit[2] = {static_cast<char>(port >= 1 && port <= 9 ? '0' + port : '?'), 0};
    text_at(1, 7, "Comm Port ", colours.caption);
    put_string(digit, colours.caption);
}

// Draws from the outside in: frame and dividers, then texts, then the bar. It also sets
// current_item back to 1, so a redraw forgets the item chosen before.
void draw_main_screen() {
    clear_screen();
    hide_cursor();

    draw_window(0, 0, 23, 79, colours.accent, 7);
    draw_horizontal_divider(2, 0, 79, colours.accent);
    draw_vertical_divider(0, 24, 2, colours.accent);
    draw_vertical_divider(0, 56, 2, colours.accent);

    draw_port_caption();
    draw_banner();
    text_at(1, 63, "Main Menu", colours.caption);

    draw_horizontal_divider(7, 0, 79, colours.accent);
    draw_horizontal_divider(12, 0, 79, colours.accent);
    draw_vertical_divider(2, 20, 12, colours.accent);
    // The divider in column 20 runs from row 2 to row 12 and meets the one in row 7 here. The
    // cross comes after both, since either line would overwrite it.
    cross_at(7, 20);

    text_at(4, 7, kMenuLabels[0].text, colours.menu_text);
    // Fills rows 4 and 5, the places of items 1 to 4 in the table; the call for row 9 does the
    // same for items 5 to 8.
    draw_group_lines(4);
    text_at(9, 7, kMenuLabels[1].text, colours.menu_text);
    draw_group_lines(9);

    draw_horizontal_divider(21, 0, 79, colours.accent);
    draw_vertical_divider(12, 40, 23, colours.accent);
    cross_at(21, 40);

    // Starts at 9 because the group lines above already hold the texts of items 1 to 8.
    for (int item = 9; item <= kMenuItems; ++item) {
        const MenuItem& entry = kMenuItemTable[item];
        text_at(entry.row, entry.column, entry.text, colours.menu_text);
    }

    // Set directly and not through select_item, which would first take the bar off the previous
    // item. The bar is painted last, over texts that are already there.
    current_item = 1;
    highlight_current_item(true);
}
