// Options entry 1: every option on one screen, and below its window the
// host device behind each serial port.
#include "frame/options_screens.h"
#include "frame/settings.h"
#include "frame/speed_text.h"
#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "screen/dialog_parts.h"
#include "screen/text.h"

namespace {

constexpr int kFirstPortRow = 21;
constexpr int kScreenAttribute = 0x07;  // the cleared screen's own

// "COM1 /dev/ttyUSB0", or with the reason it cannot be used, on the screen
// rows below the window, one port a row, cut at the screen's edge.
void port_devices() {
    int row = kFirstPortRow;
    for (int port = 1; port <= 4; ++port) {
        char line[80] = "COM? ";
        line[3] = static_cast<char>('0' + port);
        constexpr int kPrefix = 5;
        pc::host_port_description(port, line + kPrefix, static_cast<int>(sizeof line) - kPrefix);
        if (line[kPrefix] == '\0') continue;
        set_cursor(row++, 0);
        put_string(line, kScreenAttribute);
    }
}

}  // namespace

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
    port_devices();
    dialog::wait_for_any_key();
    close_option_screen();
}
