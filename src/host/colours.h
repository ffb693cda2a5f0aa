// PC text attributes on a terminal: which colour pair and which video
// attributes (bold, blink, reverse, underline) show a PC attribute byte.
// Pure functions, so the mapping is testable without a terminal.
#pragma once

#include <cstdint>

namespace host {

// What the terminal offers, as its terminfo says.
struct TerminalColours {
    int colours = 0;  // 0: no colours
    int pairs = 0;
};

// How one cell is drawn.
struct CellStyle {
    int pair = 0;           // curses colour pair; 0: the terminal's own colours
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool invisible = false;  // draw a blank: the PC would show no glyph
};

// PC colour number (0-15: black, blue, green, cyan, red, magenta, brown,
// light grey, then their bright forms) to terminal colour number (ANSI
// order: black, red, green, yellow, blue, magenta, cyan, white, then the
// bright forms), and back; -1 outside 0-15.
int pc_to_terminal_colour(int pc_colour);
int terminal_to_pc_colour(int terminal_colour);

// Whether the terminal can show the PC colours at all (at least 8 colours
// and a pair for every foreground and background).
bool can_show_colours(const TerminalColours& terminal);

// The colour pairs the drawing needs, numbered 1..count: pair_colours gives
// the terminal foreground and background of each, for init_pair.
int colour_pair_count(const TerminalColours& terminal);
void pair_colours(const TerminalColours& terminal, int pair, int* foreground, int* background);

// The style of a PC attribute byte. A monochrome machine's attributes are
// read as the monochrome adapter shows them (normal, bright, underline,
// reverse, invisible), whatever the terminal; a colour machine's are drawn
// in colour when the terminal can, in black and white otherwise.
CellStyle style_for_attribute(uint8_t attribute, bool monochrome_machine, const TerminalColours& terminal);

}  // namespace host
