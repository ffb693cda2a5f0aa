// Options entries 6 and 7: the sound style and the window style.
#include "frame/options_screens.h"
#include "frame/settings.h"

namespace {

// Reads keys until Enter, Esc or one of "1" to "3"; gives 0..2 for a digit,
// -1 for leaving unchanged.
int read_style_choice() {
    for (;;) {
        const int c = read_option_key();
        if (leave_key(c)) return -1;
        if (c >= '1' && c <= '3') return c - '1';
    }
}

}  // namespace

void sound_method_menu() {
    open_option_screen(8, 24, 18, 56);
    option_divider(10);
    option_divider(12);
    option_text(9, 31, "S O U N D   M E N U");
    switch (settings.sound) {
    case 0: option_text(11, 32, "Currently - None"); break;
    case 1: option_text(11, 32, "Currently - Beep"); break;
    case 2: option_text(11, 31, "Currently - Effects"); break;
    default: break;
    }
    option_text(14, 29, "1)  -      Sound None");
    option_text(15, 29, "2)  -      Sound Beep");
    option_text(16, 29, "3)  -      Sound Effects");
    const int choice = read_style_choice();
    if (choice >= 0) settings.sound = static_cast<int16_t>(choice);
    close_option_screen();
}

void window_method_menu() {
    open_option_screen(8, 24, 18, 56);
    option_divider(10);
    option_divider(12);
    option_text(9, 30, "W I N D O W   M E N U");
    switch (settings.window_style) {
    case 0: option_text(11, 31, "Currently - Regular"); break;
    case 1: option_text(11, 31, "Currently - Sliding"); break;
    default: option_text(11, 31, "Currently - Shadow"); break;
    }
    option_text(14, 28, "1)  -      Window Regular");
    option_text(15, 28, "2)  -      Window Sliding");
    option_text(16, 28, "3)  -      Window Shadow");
    const int choice = read_style_choice();
    if (choice >= 0) settings.window_style = static_cast<int16_t>(choice);
    close_option_screen();
}
