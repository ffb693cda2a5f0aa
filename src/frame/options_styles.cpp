// Options entries 6 and 7: the sound style and the window style. Both
// screens have one shape: a title, the style in use, three choices that
// set the style to 0, 1 or 2 and close the screen at once.
#include "frame/options_screens.h"
#include "frame/settings.h"

namespace {

struct Placed {
    int column;
    const char* text;
};

struct StyleMenu {
    Placed title;          // row 9
    Placed currently[3];   // row 11, for the styles 0, 1, 2
    int other_style;       // what another value shows as; -1 for nothing
    int choice_column;     // rows 14 to 16
    const char* choices[3];
};

constexpr StyleMenu kSoundMenu = {
    {31, "S O U N D   M E N U"},
    {{32, "Currently - None"}, {32, "Currently - Beep"}, {31, "Currently - Effects"}},
    -1,
    29,
    {"1)  -      Sound None", "2)  -      Sound Beep", "3)  -      Sound Effects"},
};

constexpr StyleMenu kWindowMenu = {
    {30, "W I N D O W   M E N U"},
    {{31, "Currently - Regular"}, {31, "Currently - Sliding"}, {31, "Currently - Shadow"}},
    2,
    28,
    {"1)  -      Window Regular", "2)  -      Window Sliding", "3)  -      Window Shadow"},
};

void style_menu(const StyleMenu& menu, int16_t& style) {
    open_choice_screen(8, 18, menu.title.column, menu.title.text);
    const int shown = style >= 0 && style <= 2 ? style : menu.other_style;
    if (shown >= 0) option_text(11, menu.currently[shown].column, menu.currently[shown].text);
    for (int i = 0; i < 3; ++i) option_text(14 + i, menu.choice_column, menu.choices[i]);
    const int choice = read_option_choice(3);
    if (choice >= 0) {
        style = static_cast<int16_t>(choice);
        hand_down_settings();
    }
    close_option_screen();
}

}  // namespace

void sound_method_menu() { style_menu(kSoundMenu, settings.sound); }
void window_method_menu() { style_menu(kWindowMenu, settings.window_style); }
