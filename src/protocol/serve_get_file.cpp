// Copy remote to local, the serving side: the path echoed, the size line,
// the blocks and the date and time, and the trailer.
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "protocol/request_handlers.h"

namespace {

// Sends the open file after its size line, if the requester takes it.
void send_file_with_size(int file) {
    const int32_t length = pc::dos_seek(file, 0, pc::kSeekEnd);
    pc::dos_seek(file, 0, pc::kSeekStart);
    char size[kNameLineSize];
    size_text(static_cast<uint32_t>(length < 0 ? 0 : length), size);
    link_send_line(size);
    if (link_wait_control() != ACK) {
        pc::dos_close(file);
        return;
    }
    send_blocks(file);
    finish_sent_file(file);
}

}  // namespace

void serve_get_file() {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    if (receive_path_line(path) != 0) return;
    upper_case_path(path);
    link_send_byte(ACK);
    pacing_delay();

    link_send_line(path);
    if (link_wait_control() == ACK) {
        const int file = pc::dos_open(path, pc::kOpenRead);
        if (file < 0) link_send_text(kEndOfDataMarker);
        else send_file_with_size(file);
    }
    link_send_text(kTrailerMarker);
    link_send_text(kTrailerMarker);
    link_send_crlf();
}
