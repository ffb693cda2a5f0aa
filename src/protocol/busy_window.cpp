// The "Processing Remote Request" window of the serving machine.
#include "protocol/busy_window.h"

#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {
// A stray batch end, or a second batch begin, must not take the screen to a
// level it is not on.
bool busy_window_is_open = false;
}  // namespace

bool open_busy_window() {
    if (busy_window_is_open) return false;
    show_busy_window();
    busy_window_is_open = true;
    return true;
}

void close_busy_window() {
    if (!busy_window_is_open) return;
    leave_command_screen();
    busy_window_is_open = false;
}

void reset_busy_window() {
    busy_window_is_open = false;
}
