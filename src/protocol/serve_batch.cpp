// The batch window: "Processing Remote Request" stays up from the first to
// the last command of a batch; and the quit request.
#include "link/uart_driver.h"
#include "protocol/busy_window.h"
#include "protocol/frame_hooks.h"
#include "protocol/link_commands.h"
#include "protocol/server_handlers.h"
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

void serve_batch_begin() {
    open_busy_window();
    link_send_byte(ACK);
}

void serve_batch_end() {
    close_busy_window();
    link_send_byte(ACK);
}

void serve_quit() {
    // Its first act is the ACK the requester waits for.
    program_exit();
}
