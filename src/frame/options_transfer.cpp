// Options entries 4 and 5: the transfer speed and method that every block
// exchange offers to the other machine.
#include "frame/options_screens.h"
#include "frame/settings.h"
#include "frame/speed_text.h"
#include "screen/colour_scheme.h"
#include "screen/dialog_parts.h"

namespace {

// The note of both entries; then the wait for its key.
void both_machines_note(int row, const char* what) {
    // The argument what is the middle line of one sentence and has to read on into the line after
    // it.
    option_text(row, 12, "NOTE - Both Local and Remote computers must use the same");
    option_text(row + 1, 19, what);
    option_text(row + 2, 19, "transfering, or printing a file.");
    press_any_key_line(row + 4);
    // Both callers store the new value after this returns, so the old setting stays in force while
    // the note is shown.
    dialog::wait_for_any_key();
}

}  // namespace

void transfer_baud_rate() {
    open_choice_screen(7, 18, 31, "Transfer Baud Menu");
    option_text(10, 29, "Current Baud -  ");
    speed_text(settings.transfer_divisor, colours.options_text);
    option_text(13, 29, "1)  -      115,200 baud");
    option_text(14, 29, "2)  -       57,600 baud");
    option_text(15, 29, "3)  -       28,800 baud");
    option_text(16, 29, "4)  -       19,200 baud");
    const int choice = read_option_choice(4);
    if (choice >= 0) {
        // The choice indexes the table directly: key "2" gives choice 1 and so kTransferSpeeds[1].
        // The table's order must therefore match the four lines drawn above.
        const int16_t divisor = kTransferSpeeds[choice].divisor;
        open_option_note(8, 6, 18, 74);
        option_text(10, 21, "Transfer Baud Rate Selected -  ");
        speed_text(divisor, colours.options_text);
        both_machines_note(12, "Transfer Baud Rate, or they will lock up, when");
        settings.transfer_divisor = divisor;
        // Changing the record alone does not reach the link; this passes the new divisor on.
        hand_down_settings();
    }
    // Reached with or without a choice. The note reuses the menu's overlay, so one close is enough
    // for both paths.
    close_option_screen();
}

void transfer_method_menu() {
    open_choice_screen(7, 19, 30, "Transfer Method Menu");
    // A method other than kMethodNoSync shows as Sync; load_settings has already replaced unknown
    // values from the file.
    if (settings.transfer_method == kMethodNoSync) {
        option_text(10, 28, "Current Method - No Sync");
    } else {
        option_text(10, 29, "Current Method -  Sync");
    }
    option_text(13, 29, "1)  -  No Sync Method");
    option_text(14, 29, "       Higher Speed");
    option_text(16, 29, "2)  -  Sync Method");
    option_text(17, 29, "       More Reliable");
    const int choice = read_option_choice(2);
    if (choice >= 0) {
        // Choices count from 0 and methods from 1: key "1" gives choice 0 and method 1. The method
        // constants must keep the menu's numbering.
        const int16_t method = static_cast<int16_t>(choice + 1);
        open_option_note(8, 6, 18, 74);
        if (method == kMethodNoSync) {
            option_text(10, 28, "Method Selected - No Sync");
        } else {
            option_text(10, 29, "Method Selected - Sync");
        }
        both_machines_note(12, "Transfer Method, or they will lock up, when");
        settings.transfer_method = method;
        hand_down_settings();
    }
    close_option_screen();
}
