#include "screen/bars.h"

#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "screen/text.h"

namespace {

constexpr int kEntryCells = 14;
constexpr int kColumns = 80;

// The character under the cursor; the cell is then rewritten in attribute.
// Returns the character so an entry walk can stop at a blank.
uint8_t cell_character(int row, int column) {
    set_cursor(row, column);
    return static_cast<uint8_t>(pc::video_read_cell(static_cast<uint8_t>(current_page)) & 0xFF);
}

void repaint(uint8_t character, int attribute) {
    pc::video_write_cell(static_cast<uint8_t>(current_page), character, static_cast<uint8_t>(attribute), 1);
}

// A list entry: its own letters, up to the first blank, at most 14 cells.
void paint_entry(int row, int column, int attribute) {
    for (int c = column; c < column + kEntryCells && c < kColumns; ++c) {
        const uint8_t character = cell_character(row, c);
        if (character == ' ') return;
        repaint(character, attribute);
    }
}

void paint_span(int row, int column, int width, int attribute) {
    for (int c = column; c < column + width && c < kColumns; ++c) repaint(cell_character(row, c), attribute);
}

}  // namespace

void bar_on_entry(int row, int column) { paint_entry(row, column, colours.selection_bar); }
void bar_off_entry(int row, int column) { paint_entry(row, column, colours.list_text); }
void bar_on_span(int row, int column, int width) { paint_span(row, column, width, colours.selection_bar); }
void bar_off_span(int row, int column, int width) { paint_span(row, column, width, colours.menu_text); }
