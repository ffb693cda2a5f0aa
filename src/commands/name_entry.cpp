/*
 * Wraps one name read in its screen steps: window first, then the cursor on for the typing and off
 * again whatever the result.
 */
#include "commands/name_entry.h"

#include "screen/read_name.h"
#include "screen/text.h"

int enter_name(void (*show_window)(), char* name) {
    show_window();
    show_cursor();
    const int result = read_name(name);
    hide_cursor();
    return result;
}
