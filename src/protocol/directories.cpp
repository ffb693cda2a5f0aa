// Making and removing a directory on the other machine: the command, the
// path line, the answer to it, and the answer after acting.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"
#include "protocol/request_waits.h"
#include "protocol/requests.h"

namespace {

// ACK, the path line, ACK, then ACK or NAK for the outcome, all behind the
// busy window.
int serve_directory_change(int (*change)(const char* path)) {
    const bool opened = open_busy_window();
    link_send_byte(ACK);
    char path[kLineBufferSize];
    if (request_receive_line(path) < 0) return -1;
    link_send_byte(ACK);
    const bool done = path[0] != '\0' && change(path) >= 0;
    link_send_byte(done ? ACK : NAK);
    if (opened) close_busy_window();
    return 0;
}

RequestResult directory_request(const char* command, const char* path) {
    link_send_text(command);
    link_receive_byte();
    link_send_line(path);
    link_wait_control();  // the answer to the path line
    const int answer = link_wait_control();
    if (answer == ACK) return request_done();
    return answer < 0 ? request_silent() : request_refused();
}

}  // namespace

int serve_make_dir() {
    return serve_directory_change(pc::dos_make_directory);
}

int serve_remove_dir() {
    return serve_directory_change(pc::dos_remove_directory);
}

RequestResult request_make_dir(const char* path) {
    return directory_request(CMD_MAKE_DIR, path);
}

RequestResult request_remove_dir(const char* path) {
    return directory_request(CMD_REMOVE_DIR, path);
}
