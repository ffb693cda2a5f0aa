/*
 * Writes text, clears rectangles and moves the cursor through the BIOS video service, as calls on
 * the pc layer. Cursor and character calls work on the page that current_page names at that
 * moment, so changing it redirects them at once. A cursor position travels as one number, row
 * times 256 plus column, and the two save slots keep it in that form. put_string relies on
 * put_char to move the cursor on.
 */
#include "screen/text.h"

#include "pc/pc.h"
#include "screen/colour_scheme.h"

namespace {

uint16_t cursor_slots[2];

uint8_t page() { return static_cast<uint8_t>(current_page); }

// First scan line of the underline cursor.
uint8_t cursor_start_line() { return monochrome_screen() ? 12 : 6; }

}  // namespace

void set_cursor(int row, int column) {
    pc::video_set_cursor(page(), static_cast<uint8_t>(row), static_cast<uint8_t>(column));
}

int get_cursor() { return pc::video_get_cursor(page()); }

void put_char(int character, int attribute, int count) {
    pc::video_write_cell(page(), static_cast<uint8_t>(character), static_cast<uint8_t>(attribute),
                         static_cast<uint16_t>(count));
    // The BIOS cell write leaves the cursor where it was, so it is moved here. The column is not
    // wrapped: one character at column 79 asks for column 80 of the same row.
    const int cursor = get_cursor();
    set_cursor(cursor >> 8, (cursor & 0xFF) + count);
}

void put_string(const char* text, int attribute) {
    for (const char* p = text; *p != '\0'; ++p) put_char(static_cast<uint8_t>(*p), attribute, 1);
}

void clear_screen() { clear_window(0, 0, 24, 79, 7); }

void clear_window(int top, int left, int bottom, int right, int attribute) {
    // An empty rectangle (a frame with no interior) blanks nothing.
    if (top > bottom || left > right) return;
    // Scrolling by 0 lines is the BIOS way to blank the whole rectangle, both corners included.
    pc::video_scroll_up(0, static_cast<uint8_t>(attribute), static_cast<uint8_t>(top),
                        static_cast<uint8_t>(left), static_cast<uint8_t>(bottom),
                        static_cast<uint8_t>(right));
}

void show_cursor() {
    const uint8_t start = cursor_start_line();
    pc::video_set_cursor_shape(start, static_cast<uint8_t>(start + 1));
}

// Bit 5 of the start line tells the adapter to show no cursor.
void hide_cursor() {
    const uint8_t start = cursor_start_line();
    // On a colour screen the start line goes from 6 to 0x26.
    pc::video_set_cursor_shape(static_cast<uint8_t>(start + 0x20), static_cast<uint8_t>(start + 1));
}

void save_cursor(CursorSlot slot) { cursor_slots[slot] = static_cast<uint16_t>(get_cursor()); }

// A slot holds no page, so the position is applied to whichever page is current now.
void restore_cursor(CursorSlot slot) { set_cursor(cursor_slots[slot] >> 8, cursor_slots[slot] & 0xFF); }

void reset_cursor_slots() {
    cursor_slots[0] = 0;
    cursor_slots[1] = 0;
}
