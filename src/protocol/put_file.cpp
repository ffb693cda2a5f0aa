// Copy local to remote: one file stored on the other machine.
#include "link/exchange_report.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_text.h"

namespace {

// The remote keeps the blocks it accepted of a stream that was given up;
// erasing them is part of the same batch.
void erase_remote_target(const char* target_path) {
    link_send_text(CMD_ERASE_FILE);
    if (link_wait_control() < 0) return;
    link_send_line(target_path);
    if (link_wait_control() < 0) return;
    link_wait_control();  // after the erase, whatever its outcome
}

}  // namespace

int put_file(const char* source_path, const char* target_path) {
    const int file = pc::dos_open(source_path, pc::kOpenRead);
    if (file < 0) return -1;
    const int32_t length = pc::dos_seek(file, 0, pc::kSeekEnd);
    pc::dos_seek(file, 0, pc::kSeekStart);

    link_send_text(CMD_PUT_FILE);
    link_receive_byte();
    link_send_line(target_path);
    if (link_wait_control() != ACK) {
        pc::dos_close(file);
        return -1;
    }
    char line[kLineBufferSize];
    link_receive_line(line);  // the remote's empty line
    char name[kNameLineSize];
    link_receive_line(name, kNameLineSize);

    char size[kNameLineSize];
    size_text(static_cast<uint32_t>(length < 0 ? 0 : length), size);
    exchange_report().transfer_began(TransferDirection::kToRemote, name, size);
    const int streamed = send_blocks_shown(file);
    // A remote that fell silent is not waited for any longer.
    if (finish_sent_file(file) < 0) return -1;
    if (streamed < 0) {
        if (link_wait_control() == ACK) erase_remote_target(target_path);
        return -1;
    }
    link_receive_byte();  // the remote's final ACK
    return 0;
}
