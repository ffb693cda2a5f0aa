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

void serve_put_file() {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    if (receive_path_line(path) != 0) return;
    char name[kLineBufferSize];
    path_name_text(path, name, sizeof name);
    const int file = pc::dos_create(path, 0);
    if (file < 0) {
        link_send_byte(NAK);
        return;
    }
    link_send_byte(ACK);
    pacing_delay();
    link_send_crlf();
    link_send_line(name);
    // A stream the requester gave up is erased by the requester itself.
    receive_blocks_to_file(file);
    finish_received_file(file, path);
    link_send_byte(ACK);
}
