// The Options menu: its window, its keys and the screen steps its entries
// share.
#include "commands/frame_hooks.h"
#include "commands/main_menu.h"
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

constexpr const char* kMenuLines[] = {
    "1)  -  View Options",      "2)  -  Auto Port Select", "3)  -  Manual Port Select",
    "4)  -  Transfer Baud Rate", "5)  -  Transfer Method",  "6)  -  Sound Method",
    "7)  -  Window Method",      "8)  -  Default Options",  "9)  -  Save Options",
};

void (*const kEntries[])() = {
    view_options,      auto_port_select,   manual_port_select,
    transfer_baud_rate, transfer_method_menu, sound_method_menu,
    window_method_menu, default_options,     save_options,
};

void option_divider(int row) { draw_horizontal_divider(row, 24, 56, colours.options_frame); }

void draw_options_menu() {
    action_sound();
    open_styled_window(6, 24, 20, 56, colours.list_text, colours.list_text);
    draw_horizontal_divider(8, 24, 56, colours.list_text);
    dialog::text_at(7, 34, "Options Menu", colours.menu_text);
    int row = 10;
    for (const char* line : kMenuLines) dialog::text_at(row++, 28, line, colours.menu_text);
}

}  // namespace

void options_menu() {
    draw_options_menu();
    for (;;) {
        const int entry = read_option_choice(9);
        if (entry < 0) break;
        kEntries[entry]();
        action_sound();
    }
    leave_command_screen();
    draw_port_caption();
}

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
