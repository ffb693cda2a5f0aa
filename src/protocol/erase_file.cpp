// Erasing a file on the other machine: answered ACK whatever the outcome.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"
#include "protocol/request_waits.h"
#include "protocol/requests.h"
#include "protocol/target_file.h"

int serve_erase_file() {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    if (request_receive_line(path) < 0) return -1;
    link_send_byte(ACK);
    // The erase that follows a given-up put finds nothing of that put to
    // erase (see target_file.h).
    if (path[0] != '\0' && !take_given_up_target(path)) pc::dos_delete(path);
    link_send_byte(ACK);
    return 0;
}

// A path line that got no ACK within 180 ticks ends the request with no
// wait for the answer after the delete.
RequestResult request_erase_file(const char* path) {
    link_send_text(CMD_ERASE_FILE);
    link_receive_byte();
    link_send_line(path);
    const int answer = link_wait_control();
    if (answer != ACK) return answer < 0 ? request_silent() : request_refused();
    link_wait_control();  // the answer after the delete
    return request_done();
}

// Every answer is awaited 180 ticks at most: the other machine may be the
// one that let the stream fail.
void erase_given_up_target(const char* target_path) {
    link_send_text(CMD_ERASE_FILE);
    if (link_wait_control() < 0) return;
    link_send_line(target_path);
    if (link_wait_control() < 0) return;
    link_wait_control();  // after the erase, whatever its outcome
}
