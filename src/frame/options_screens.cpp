// The screen steps the entries of the Options menu share.
#include "frame/options_screens.h"

#include "screen/colour_scheme.h"
#include "screen/dialog_parts.h"
#include "screen/frames.h"
#include "screen/key_input.h"
#include "screen/levels.h"
#include "screen/sounds.h"
#include "screen/text.h"
#include "screen/windows.h"

namespace {

// The columns are those of the window open_choice_screen opens, so a divider spans it from side to
// side.
void option_divider(int row) { draw_horizontal_divider(row, 24, 56, colours.options_frame); }

}  // namespace

// Loops until a key counts. With count 3, "3" passes because it is below '1' + 3 and returns 2,
// while "4" is ignored. A count above 9 would let characters past "9" through as choices.
int read_option_choice(int count) {
    for (;;) {
        const int c = read_key_character();
        if (leave_key(c)) return -1;
        if (c >= '1' && c < '1' + count) return c - '1';
    }
}

void open_option_screen(int top, int left, int bottom, int right) {
    action_sound();
    save_cursor(kOverlaySlot);
    // Pushed before the clear, so that close_option_screen can bring back what was there by
    // popping it.
    push_overlay();
    clear_screen();
    open_styled_window(top, left, bottom, right, colours.options_frame, colours.options_text);
}

void open_choice_screen(int top, int bottom, int title_column, const char* title) {
    open_option_screen(top, 24, bottom, 56);
    option_divider(top + 2);
    option_divider(top + 4);
    option_text(top + 1, title_column, title);
}

// Pushes no overlay and saves no cursor: the caller's one close_option_screen must still balance
// its one open.
void open_option_note(int top, int left, int bottom, int right) {
    action_sound();
    clear_screen();
    open_styled_window(top, left, bottom, right, colours.options_frame, colours.options_text);
}

void close_option_screen() {
    pop_overlay();
    restore_cursor(kOverlaySlot);
}

void option_text(int row, int column, const char* text) { dialog::text_at(row, column, text, colours.options_text); }

void option_port_digit(int port) {
    put_char(port >= 1 && port <= 9 ? '0' + port : '?', colours.options_text, 1);
}

void press_any_key_line(int row) { option_text(row, 27, "Press <Any> Key to Continue"); }
