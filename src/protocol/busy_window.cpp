// The serving machine's spell of work on a request or a batch, told to the
// exchange report (the menu shows "Processing Remote Request").
#include "protocol/busy_window.h"

#include "link/exchange_report.h"

namespace {
// A stray batch end, or a second batch begin, must not take the screen to a
// level it is not on.
bool busy_window_is_open = false;
}  // namespace

bool open_busy_window() {
    if (busy_window_is_open) return false;
    exchange_report().serving_began();
    busy_window_is_open = true;
    return true;
}

void close_busy_window() {
    if (!busy_window_is_open) return;
    exchange_report().serving_ended();
    busy_window_is_open = false;
}

void reset_busy_window() {
    busy_window_is_open = false;
}
