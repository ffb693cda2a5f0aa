// Error, confirmation, printer and drive windows.
#include "screen/colour_scheme.h"
#include "screen/dialog_parts.h"
#include "screen/dialogs.h"
#include "screen/levels.h"
#include "screen/sounds.h"
#include "screen/text.h"
#include "screen/windows.h"

using dialog::centred_text;
using dialog::text_at;
using dialog::wait_for_any_key;

namespace {

constexpr const char* kAnyKey = "Press <Any> Key to Continue";
constexpr const char* kErrorMark = "- Error -   ";

// The alert sound and a window in the alert roles.
void alert_window(int top, int left, int bottom, int right) {
    // The sound goes first and the window second; in the effects style the call also moves the
    // alert on to its next effect.
    alert_sound();
    open_styled_window(top, left, bottom, right, colours.alert_frame, colours.alert_text);
}

void alert_line(int row, int column, const char* text) { text_at(row, column, text, colours.alert_text); }

// The any-key line, then the wait.
void any_key(int row, int column) {
    alert_line(row, column, kAnyKey);
    wait_for_any_key();
}

// The full-width error window: its heading, the file name centred under it,
// the any-key line; then the wait.
void wide_error(int heading_column, const char* heading, const char* name) {
    alert_window(9, 0, 17, 79);
    // The mark is 12 characters with its trailing blanks, and put_string carries on where it ends,
    // so heading_column places the whole line. For "File not received correctly" that is 12 + 27 =
    // 39 characters from column 20, leaving 20 cells on the left and 21 on the right.
    alert_line(11, heading_column, kErrorMark);
    put_string(heading, colours.alert_text);
    centred_text(13, dialog::kWideCentre, name, colours.alert_text);
    any_key(15, 26);
}

// The small error window: one line and the any-key line; then the wait.
void small_error(int column, const char* text) {
    // Columns 25 to 55 lie inside the frame, 31 cells; callers pass the column that centres their
    // text, such as 25 + (31 - 18) / 2 = 31 for an 18-character line.
    alert_window(10, 24, 16, 56);
    alert_line(12, column, text);
    any_key(14, 27);
}

// A question window of one line; the caller reads the answer.
void question(int column, const char* text) {
    action_sound();
    open_styled_window(11, 24, 15, 56, colours.alert_frame, colours.alert_text);
    alert_line(13, column, text);
}

}  // namespace

void show_not_received_correctly(const char* name) { wide_error(20, "File not received correctly", name); }
void show_remote_cant_find(const char* name) { wide_error(25, "Remote Can't Find", name); }
void show_cant_open(const char* name) { wide_error(28, "Can't Open", name); }

void show_copy_error(const char* name) {
    alert_window(9, 22, 17, 58);
    alert_line(11, 28, "Copy - ERROR - File Name:");
    centred_text(13, dialog::kNarrowCentre, name, colours.alert_text);
    // Drawn with alert_line and not any_key, which would wait here; the key is still unread when
    // the routine returns.
    alert_line(15, 27, "Press <Any Key> to Continue");
}

void show_unable_to_make_dir() { small_error(31, "Unable to Make Dir"); }
void show_remote_not_connected() { small_error(30, "Remote Not Connected"); }
void show_unable_to_remove_dir() { small_error(30, "Unable to Remove Dir"); }

void show_cant_find(const char* name) {
    // The window covers only the middle of the screen, so whatever was shown around it has to be
    // cleared first.
    clear_screen();
    alert_sound();
    dialog::name_window(21, 28, "Can't Find - File Name:", colours.alert_text, name, colours.alert_frame,
                        colours.alert_text);
}

void show_exit_remote_question() { question(27, "Exit Remote Program   (Y/N)"); }
void show_exit_to_dos_question() { question(31, "Exit to DOS   (Y/N)"); }

void show_make_printer_ready() {
    action_sound();
    open_styled_window(10, 22, 16, 58, colours.alert_frame, colours.alert_text);
    alert_line(12, 30, "- Make Printer Ready -");
    alert_line(14, 27, "Press <Any Key> to Continue");
    wait_for_any_key();
}

// Call it with the command screen entered: leave_command_screen brings back the menu page, or on a
// monochrome screen the copy saved by the last enter_command_screen.
void show_drive_not_ready() {
    alert_sound();
    open_styled_window(11, 17, 15, 61, colours.alert_frame, colours.drive_alert_fill);
    text_at(13, 22, "Drive Not Ready - Press <Any Key> -", colours.drive_alert_text);
    wait_for_any_key();
    leave_command_screen();
}

void show_drive_prompt(const char* title, char proposed_letter) {
    action_sound();
    open_styled_window(11, 24, 15, 56, colours.drive_prompt, colours.drive_prompt);
    // The title is written over the top row of the frame, so it must follow the window.
    centred_text(11, dialog::kWideCentre, title, colours.drive_prompt);
    text_at(13, 31, "Enter Drive ID - [ ]", colours.drive_prompt);
    // The blank between the brackets lies 18 characters into the text: 31 + 18 = 49.
    set_cursor(13, 49);
    put_char(static_cast<unsigned char>(proposed_letter), colours.drive_prompt, 1);
}
