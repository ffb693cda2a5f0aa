// Options entries 8 and 9: back to the defaults, and saving to the
// settings file (the only way the options reach it).
#include "frame/options_screens.h"
#include "frame/settings.h"
#include "link/uart_driver.h"
#include "screen/key_input.h"

void default_options() {
    open_option_screen(11, 18, 15, 62);
    option_text(13, 24, "Reset Default Options - (Y/N) ?");
    if (read_yes_no(true)) {
        uart_close();
        settings.port_mode = kDefaultSettings.port_mode;
        auto_select_port();
        uart_open();
        settings.transfer_method = kDefaultSettings.transfer_method;
        settings.transfer_divisor = kDefaultSettings.transfer_divisor;
        settings.sound = kDefaultSettings.sound;
        settings.window_style = kDefaultSettings.window_style;
        hand_down_settings();
    }
    close_option_screen();
}

void save_options() {
    open_option_screen(11, 16, 15, 62);
    option_text(13, 29, "Save Options - (Y/N) ?");
    if (read_yes_no(true)) save_settings();
    close_option_screen();
}
