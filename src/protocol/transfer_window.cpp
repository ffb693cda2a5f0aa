/*
 * Draws the window, then the count line in its attribute; the line's 0 lands at column 43, where
 * show_total overwrites it.
 */
#include "protocol/transfer_window.h"

#include "screen/dialogs.h"
#include "screen/text.h"

int open_transfer_window(const char* name, const char* size, const char* count_line) {
    const int attribute = show_transfer_window(name, size);
    set_cursor(13, 25);
    put_string(count_line, attribute);
    return attribute;
}
