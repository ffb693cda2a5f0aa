// Status windows, which return at once, and the name-entry windows.
#include "screen/colour_scheme.h"
#include "screen/dialog_parts.h"
#include "screen/dialogs.h"
#include "screen/frames.h"
#include "screen/levels.h"
#include "screen/sounds.h"
#include "screen/text.h"
#include "screen/windows.h"

using dialog::text_at;

namespace {

// Attribute 7 inside the name-entry windows, on both kinds of screen.
constexpr int kPlainFill = 7;

// A one-line status window over the middle of the screen.
void status_line(int column, const char* text, int frame, int fill) {
    action_sound();
    open_styled_window(11, 24, 15, 56, frame, fill);
    text_at(13, column, text, fill);
}

// The 37-column window with a heading and a name centred below it.
void named_status(const char* heading, const char* name, int frame, int fill) {
    // Unlike status_line, this makes no sound call of its own.
    dialog::name_window(22, 31, heading, fill, name, frame, fill);
}

void name_entry(int column, const char* caption) {
    action_sound();
    open_styled_window(10, 24, 16, 56, colours.input_frame, kPlainFill);
    text_at(12, column, caption, colours.accent);
    // The cursor is left under the caption, where read_name echoes the keys. Its 12 characters
    // from column 31 end at column 42, well inside the right frame at 56.
    set_cursor(14, column);
}

}  // namespace

// Receiving has the progress frame around the inverse fill; the two waiting windows swap the
// roles, so on a colour screen their fill is 0x17 instead of 0x71.
void show_receiving_data() { status_line(34, "Receiving Data", colours.progress, colours.progress_inverse); }
void show_waiting_for_local() {
    status_line(32, "Waiting for Local", colours.progress_inverse, colours.progress);
}
void show_waiting_for_remote() {
    status_line(32, "Waiting for Remote", colours.progress_inverse, colours.progress);
}

void show_busy_window() {
    // The command screen stays entered on return, so a later leave_command_screen has to bring the
    // menu back. Calling this again before then would, on a monochrome screen, save the busy
    // window over the menu copy.
    enter_command_screen();
    draw_window(11, 24, 15, 56, colours.progress, colours.progress_inverse);
    text_at(13, 28, "Processing Remote Request", colours.progress_inverse);
}

int show_transfer_window(const char* name, const char* size_text) {
    const int fill = colours.progress_inverse;
    draw_window(7, 21, 17, 57, colours.progress, fill);
    // Both labels are padded to 18 characters, so the name and the size start at column 25 + 18 =
    // 43 and have 14 cells before the frame at 57.
    text_at(9, 25, "File name:        ", fill);
    put_string(name, fill);
    text_at(11, 25, "Bytes in File     ", fill);
    put_string(size_text, fill);
    text_at(15, 25, "Waiting for Remote", fill);
    return fill;
}

void show_copying(const char* name) {
    named_status("Copying File Name:", name, colours.progress_inverse, colours.progress);
}
void show_printing(const char* name) {
    named_status("Printing File Name:", name, colours.progress_inverse, colours.progress);
}
void show_removing_directory(const char* path) {
    named_status("Removing Directory", path, colours.progress, colours.progress_inverse);
}
void show_erasing(const char* name) {
    named_status("Erasing File Name:", name, colours.progress, colours.progress_inverse);
}

void show_make_directory_entry() { name_entry(31, "Make Directory Name"); }
void show_locate_entry() { name_entry(32, "Locate File Name"); }

void show_making_directory(const char* name) {
    // The heading takes the accent over a plain fill, the same pair name_entry uses.
    dialog::name_window(22, 32, "Making Directory", colours.accent, name, colours.input_frame, kPlainFill);
}
