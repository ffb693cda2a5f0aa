// Making and removing a directory for the other machine.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"
#include "protocol/request_waits.h"

namespace {

// ACK, the path line, ACK, then ACK or NAK for the outcome, all behind the
// busy window.
int serve_directory_change(int (*change)(const char* path)) {
    const bool opened = open_busy_window();
    link_send_byte(ACK);
    char path[kLineBufferSize];
    if (request_receive_line(path) < 0) return -1;
    note_request_line(path);
    link_send_byte(ACK);
    const bool done = path[0] != '\0' && change(path) >= 0;
    if (!done) note_request_outcome(RequestOutcome::kRefused);
    link_send_byte(done ? ACK : NAK);
    if (opened) close_busy_window();
    return 0;
}

}  // namespace

int serve_make_dir() {
    return serve_directory_change(pc::dos_make_directory);
}

int serve_remove_dir() {
    return serve_directory_change(pc::dos_remove_directory);
}
