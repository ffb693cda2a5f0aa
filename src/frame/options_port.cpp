// Options entries 2 and 3: the serial port, chosen from the BIOS table or
// by hand. A new port is closed and reopened at once.
#include "frame/options_screens.h"
#include "frame/settings.h"
#include "link/uart_driver.h"
#include "screen/dialogs.h"
#include "screen/text.h"

namespace {

void switch_port(int port, int mode) {
    uart_close();
    settings.port = static_cast<int16_t>(port);
    settings.port_mode = static_cast<int16_t>(mode);
    uart_open();
}

void selected_port_line(int port) {
    option_text(8, 30, "Comm Port Selected - ");
    option_port_digit(port);
}

}  // namespace

void auto_port_select() {
    const int port = highest_bios_port();
    if (port == 0) {
        show_no_serial_port(kNoPortOptions);
        return;
    }
    open_option_screen(6, 6, 19, 74);
    selected_port_line(port);
    option_text(10, 12, "NOTE - Auto Port Select - automatically initilizes the");
    option_text(11, 19, "highest Comm Port you have in you're computer.");
    option_text(12, 19, "Error checking is performed by your system's DOS.");
    press_any_key_line(17);
    wait_any_key();
    switch_port(port, 1);
    close_option_screen();
}

void manual_port_select() {
    open_option_screen(7, 24, 18, 56);
    option_divider(9);
    option_divider(11);
    option_text(8, 27, "C O M M   P O R T   M E N U");
    option_text(10, 29, "Currently - Comm Port");
    set_cursor(10, 51);
    option_port_digit(settings.port);
    option_text(13, 29, "1)  -      Comm Port 1");
    option_text(14, 29, "2)  -      Comm Port 2");
    option_text(15, 29, "3)  -      Comm Port 3");
    option_text(16, 29, "4)  -      Comm Port 4");
    for (;;) {
        const int c = read_option_key();
        if (leave_key(c)) break;
        if (c < '1' || c > '4') continue;
        const int port = c - '0';
        open_option_note(6, 6, 19, 74);
        selected_port_line(port);
        option_text(10, 12, "NOTE - No error checking is performed on the Comm Port.");
        option_text(12, 19, "Selection of a faulty or non-existing Comm Port");
        option_text(13, 19, "may cause your computer to lock up.");
        press_any_key_line(17);
        wait_any_key();
        switch_port(port, 2);
        break;
    }
    close_option_screen();
}
