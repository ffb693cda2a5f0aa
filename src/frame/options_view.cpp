// Options entry 1: every option on one screen.
#include "frame/options_screens.h"
#include "frame/settings.h"
#include "frame/speed_text.h"
#include "screen/colour_scheme.h"
#include "screen/dialog_parts.h"

void view_options() {
    open_option_screen(8, 19, 19, 60);
    if (settings.port_mode == kPortAutomatic) {
        option_text(10, 26, "Port Selection - Automatic");
    } else {
        option_text(10, 26, "Port Selection - Manual");
    }
    option_text(11, 31, "Comm Port - ");
    option_port_digit(settings.port);
    option_text(12, 31, "Baud Rate - ");
    speed_text(settings.transfer_divisor, colours.options_text);
    if (settings.transfer_method == kMethodNoSync) {
        option_text(13, 25, "Transfer Method - No Sync Byte");
    } else {
        option_text(13, 25, "Transfer Method - Sync Byte");
    }
    switch (settings.sound) {
    case kSoundNone: option_text(14, 35, "Sound - None"); break;
    case kSoundBeep: option_text(14, 35, "Sound - Beep"); break;
    case kSoundEffects: option_text(14, 35, "Sound - Effects"); break;
    default: break;
    }
    switch (settings.window_style) {
    case kWindowRegular: option_text(15, 33, "Windows - Regular"); break;
    case kWindowSliding: option_text(15, 33, "Windows - Sliding"); break;
    default: option_text(15, 33, "Windows - Shadow"); break;
    }
    press_any_key_line(17);
    dialog::wait_for_any_key();
    close_option_screen();
}
