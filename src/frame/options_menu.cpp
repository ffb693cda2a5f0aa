// The Options menu: its window and its keys.
#include "commands/frame_hooks.h"
#include "commands/main_menu.h"
#include "frame/options_screens.h"
#include "screen/colour_scheme.h"
#include "screen/dialog_parts.h"
#include "screen/frames.h"
#include "screen/levels.h"
#include "screen/sounds.h"
#include "screen/windows.h"

namespace {

// Shows the menu and runs the chosen entries until read_option_choice returns a negative number.
// That number indexes kEntries directly, so kMenuLines and kEntries must keep the same order, and
// the count passed to read_option_choice must match both.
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

void draw_options_menu() {
    action_sound();
    open_styled_window(6, 24, 20, 56, colours.list_text, colours.list_text);
    draw_horizontal_divider(8, 24, 56, colours.list_text);
    dialog::text_at(7, 34, "Options Menu", colours.menu_text);
    // The nine lines take rows 10 to 18, inside the frame that ends at row 20.
    int row = 10;
    for (const char* line : kMenuLines) dialog::text_at(row++, 28, line, colours.menu_text);
}

}  // namespace

void options_menu() {
    draw_options_menu();
    for (;;) {
        const int entry = read_option_choice(9);
        if (entry < 0) break;
        // Choices count from 0: key 3 gives 2, manual_port_select.
        kEntries[entry]();
        action_sound();
    }
    leave_command_screen();
    draw_port_caption();
}
