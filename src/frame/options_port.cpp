// Options entries 2 and 3: the serial port, chosen from the BIOS table or
// by hand. A new port is closed and reopened at once.
#include "frame/options_screens.h"
#include "frame/settings.h"
#include "link/uart_driver.h"
#include "screen/dialog_parts.h"
#include "screen/dialogs.h"
#include "screen/text.h"

namespace {

struct NoteLine {
    int row, column;
    const char* text;
};

constexpr NoteLine kAutoNote[] = {
    {10, 12, "NOTE - Auto Port Select - automatically initilizes the"},
    {11, 19, "highest Comm Port you have in you're computer."},
    {12, 19, "Error checking is performed by your system's DOS."},
};

constexpr NoteLine kManualNote[] = {
    {10, 12, "NOTE - No error checking is performed on the Comm Port."},
    {12, 19, "Selection of a faulty or non-existing Comm Port"},
    {13, 19, "may cause your computer to lock up."},
};

// The note on the port about to be taken; after its key the old port is
// closed and the new one opened.
void port_note(int port, const NoteLine (&lines)[3], int mode) {
    option_text(8, 30, "Comm Port Selected - ");
    option_port_digit(port);
    for (const NoteLine& line : lines) option_text(line.row, line.column, line.text);
    press_any_key_line(17);
    dialog::wait_for_any_key();
    uart_close();
    settings.port = static_cast<int16_t>(port);
    settings.port_mode = static_cast<int16_t>(mode);
    hand_down_settings();
    uart_open();
}

}  // namespace

void auto_port_select() {
    const int port = highest_bios_port();
    if (port == 0) {
        show_no_serial_port(kNoPortOptions);
        return;
    }
    open_option_screen(6, 6, 19, 74);
    port_note(port, kAutoNote, kPortAutomatic);
    close_option_screen();
}

void manual_port_select() {
    open_choice_screen(7, 18, 27, "C O M M   P O R T   M E N U");
    option_text(10, 29, "Currently - Comm Port");
    set_cursor(10, 51);
    option_port_digit(settings.port);
    option_text(13, 29, "1)  -      Comm Port 1");
    option_text(14, 29, "2)  -      Comm Port 2");
    option_text(15, 29, "3)  -      Comm Port 3");
    option_text(16, 29, "4)  -      Comm Port 4");
    const int choice = read_option_choice(4);
    if (choice >= 0) {
        open_option_note(6, 6, 19, 74);
        port_note(choice + 1, kManualNote, kPortManual);
    }
    close_option_screen();
}
