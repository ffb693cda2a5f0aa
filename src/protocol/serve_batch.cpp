// The batch: "Processing Remote Request" stays up from the first to the
// last command of a batch; and the quit request.
#include "link/uart_driver.h"
#include "protocol/busy_window.h"
#include "protocol/frame_hooks.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"

int serve_batch_begin() {
    open_busy_window();
    link_send_byte(ACK);
    return 0;
}

int serve_batch_end() {
    close_busy_window();
    link_send_byte(ACK);
    return 0;
}

int serve_quit() {
    // Its first act is the ACK the requester waits for.
    program_exit();
    return 0;
}
