// Copy local to remote, the serving side: the file received for the path
// received, its blocks stored, its date and time set, and then put in the
// path's place.
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "protocol/request_handlers.h"
#include "protocol/target_file.h"

namespace {

// The requester fell silent inside the file: what it sent is no file.
int abandon_file(const char* path) {
    abandon_target(path);
    return -1;
}

}  // namespace

int serve_put_file() {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    const PathLine got = receive_path_line(path);
    if (got != PathLine::kPath) return result_without_path(got);
    char name[kLineBufferSize];
    path_name_text(path, name, sizeof name);
    const int file = open_target(path);
    if (file < 0) {
        link_send_byte(NAK);
        return 0;
    }
    link_send_byte(ACK);
    pacing_delay();
    link_send_crlf();
    link_send_line(name);
    const int streamed = serve_blocks_to_file(file);
    if (streamed == kStreamSenderSilent) {
        pc::dos_close(file);
        return abandon_file(path);
    }
    if (finish_received_file(file, path) < 0) return abandon_file(path);
    // A stream the requester gave up is no file; the requester erases the
    // target next, which is to leave an older file there as it is.
    if (streamed < 0) {
        abandon_target(path);
        remember_given_up_target(path);
    } else {
        commit_target(path);
    }
    link_send_byte(ACK);
    return 0;
}
