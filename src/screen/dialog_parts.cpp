/*
 * Turns a position, a text and an attribute into cursor and string calls, and builds centred lines
 * and the name window from that one step.
 */
#include "screen/dialog_parts.h"

#include "pc/pc.h"
#include "screen/text.h"
#include "screen/windows.h"

namespace dialog {

void text_at(int row, int column, const char* text, int attribute) {
    set_cursor(row, column);
    put_string(text, attribute);
}

int centred_column(int centre, const char* text) {
    int length = 0;
    while (text[length] != '\0') ++length;
    // The length counts against the centre width: 12 characters in 80 start at column (80 - 12) /
    // 2 = 34.
    return length > centre ? 0 : (centre - length) / 2;
}

void centred_text(int row, int centre, const char* text, int attribute) {
    text_at(row, centred_column(centre, text), text, attribute);
}

void name_window(int left, int heading_column, const char* heading, int heading_attribute, const char* name,
                 int frame, int fill) {
    open_styled_window(10, left, 16, left + 36, frame, fill);
    text_at(12, heading_column, heading, heading_attribute);
    centred_text(14, kNarrowCentre, name, fill);
}

void wait_for_any_key() { pc::bios_read_key(); }

}  // namespace dialog
