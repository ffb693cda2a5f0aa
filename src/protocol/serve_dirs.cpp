// Making and removing a directory for the other machine.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"

namespace {

// ACK, the path line, ACK, then ACK or NAK for the outcome, all behind the
// busy window.
void serve_directory_change(int (*change)(const char* path)) {
    const bool opened = open_busy_window();
    link_send_byte(ACK);
    char path[kLineBufferSize];
    link_receive_line(path);
    link_send_byte(ACK);
    const bool done = path[0] != '\0' && change(path) >= 0;
    link_send_byte(done ? ACK : NAK);
    if (opened) close_busy_window();
}

}  // namespace

void serve_make_dir() {
    serve_directory_change(pc::dos_make_directory);
}

void serve_remove_dir() {
    serve_directory_change(pc::dos_remove_directory);
}
