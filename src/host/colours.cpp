#include "host/colours.h"

namespace host {

namespace {

// PC colour order to ANSI order for the eight base colours; the same table
// maps back, since it only swaps blue with red and cyan with brown.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Sixteen foregrounds on eight backgrounds need 128 pairs and 16 colours;
// otherwise eight foregrounds, with bold for the bright ones.
bool full_palette(const TerminalColours& t) {
    return t.colours >= 16 && t.pairs > 128;
}

int pair_for(int foreground, int background) {
    return 1 + foreground * 8 + background;
}

// Without colours, bit 3 (bright foreground) shows as bold and bit 7 as
// blink.
CellStyle bright_and_blink(uint8_t attribute) {
    CellStyle s;
    s.bold = (attribute & 0x08) != 0;
    s.blink = (attribute & 0x80) != 0;
    return s;
}

CellStyle monochrome_adapter_style(uint8_t attribute) {
    const int fg = attribute & 7;
    const int bg = (attribute >> 4) & 7;
    CellStyle s = bright_and_blink(attribute);
    if (fg == 0 && bg == 7) s.reverse = true;
    else if (fg == 0 && bg == 0) s.invisible = true;
    else if (fg == 1 && bg == 0) s.underline = true;
    return s;
}

// A colour picture on a terminal without colours: light backgrounds in
// reverse video, bright foregrounds bold.
CellStyle black_and_white_style(uint8_t attribute) {
    const int fg = attribute & 15;
    const int bg = (attribute >> 4) & 7;
    CellStyle s = bright_and_blink(attribute);
    s.reverse = bg != 0;
    s.invisible = (fg & 7) == bg && !(fg & 8);
    return s;
}

}  // namespace

int pc_to_terminal_colour(int pc_colour) {
    if (pc_colour < 0 || pc_colour > 15) return -1;
    return kPcToAnsi[pc_colour & 7] + (pc_colour & 8);
}

int terminal_to_pc_colour(int terminal_colour) {
    if (terminal_colour < 0 || terminal_colour > 15) return -1;
    return kPcToAnsi[terminal_colour & 7] + (terminal_colour & 8);
}

bool can_show_colours(const TerminalColours& t) {
    return t.colours >= 8 && t.pairs >= 64;
}

int colour_pair_count(const TerminalColours& t) {
    if (!can_show_colours(t)) return 0;
    if (full_palette(t)) return 128;
    // 64 combinations, but pair 0 is the terminal's own: the last one
    // (light grey on light grey) has no pair of its own on a 64-pair terminal.
    return t.pairs > 64 ? 64 : 63;
}

void pair_colours(const TerminalColours& t, int pair, int* foreground, int* background) {
    const int index = pair - 1;
    const int fg = index / 8;
    const int bg = index % 8;
    *foreground = full_palette(t) ? pc_to_terminal_colour(fg) : pc_to_terminal_colour(fg & 7);
    *background = pc_to_terminal_colour(bg);
}

CellStyle style_for_attribute(uint8_t attribute, bool monochrome_machine, const TerminalColours& t) {
    if (monochrome_machine) return monochrome_adapter_style(attribute);
    if (!can_show_colours(t)) return black_and_white_style(attribute);
    const int fg = attribute & 15;
    const int bg = (attribute >> 4) & 7;
    CellStyle s;
    s.blink = (attribute & 0x80) != 0;
    if (full_palette(t)) {
        s.pair = pair_for(fg, bg);
        return s;
    }
    s.bold = (fg & 8) != 0;
    s.pair = pair_for(fg & 7, bg);
    if (s.pair > colour_pair_count(t)) {
        // Light grey on light grey: shown as the blank it looks like, or
        // a bright foreground in black on the grey.
        s.pair = pair_for(0, bg);
        s.invisible = !s.bold;
    }
    return s;
}

}  // namespace host
