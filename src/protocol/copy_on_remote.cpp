// Copying a file on the other machine from one of its paths to another.
#include "link/uart_driver.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "protocol/request_handlers.h"
#include "protocol/requests.h"

int serve_copy_on_remote() {
    char source[kLineBufferSize];
    char target[kLineBufferSize];
    PathLine got = receive_path_line(source);
    if (got != PathLine::kPath) return result_without_path(got);
    link_send_byte(ACK);
    got = receive_path_line(target);
    if (got != PathLine::kPath) return result_without_path(got);
    link_send_byte(ACK);
    upper_case_path(source);
    upper_case_path(target);
    copy_local_file(target, source);  // the requester does not learn the outcome
    link_send_crlf();
    return 0;
}

// The two path lines, each to be taken with ACK, then the other machine's
// CR LF once its copy is done (however long the copy takes).
RequestResult request_copy_on_remote(const char* source, const char* target) {
    link_send_text(CMD_COPY_ON_REMOTE);
    link_send_line(source);
    int answer = link_wait_control();
    if (answer == ACK) {
        link_send_line(target);
        answer = link_wait_control();
    }
    if (answer < 0) return request_silent();
    if (answer != ACK) return request_refused();
    char done[kLineBufferSize];
    link_receive_line(done);
    return request_done();
}
