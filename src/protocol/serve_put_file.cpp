// Copy local to remote, the serving side: the file created at the path
// received, its blocks stored, its date and time set.
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"

namespace {

// The requester fell silent inside the file: what it sent is no file.
int abandon_file(const char* path) {
    pc::dos_delete(path);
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
    const int file = pc::dos_create(path, 0);
    if (file < 0) {
        note_request_outcome(RequestOutcome::kRefused);
        link_send_byte(NAK);
        return 0;
    }
    link_send_byte(ACK);
    pacing_delay();
    link_send_crlf();
    link_send_line(name);
    // A stream the requester gave up is erased by the requester itself.
    const int stream = serve_blocks_to_file(file);
    note_request_bytes(stream_received_total());
    if (stream == kStreamSenderSilent) {
        pc::dos_close(file);
        return abandon_file(path);
    }
    if (finish_received_file(file, path) < 0) return abandon_file(path);
    link_send_byte(ACK);
    return 0;
}
