// Copy remote to local: the local side of the get-file exchange from
// creating the target to the file's end.
#include "link/exchange_report.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/checked_streams.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_text.h"
#include "protocol/requests.h"
#include "protocol/target_file.h"

namespace {

// The size line into a buffer of kNameLineSize bytes. A remote that could
// not open the file sends its end-of-data marker where the size belongs and
// then only its trailer line, which is left for the caller: -1 then.
// Otherwise the line, cut to fit, and 0.
int receive_size_line(char* text) {
    int n = 0;
    int byte = link_receive_byte();
    if (byte == SYN) {
        const int next = link_receive_byte();
        if (next == SUB) return -1;
        text[n++] = static_cast<char>(byte);
        byte = next;
    }
    while (byte != CR) {
        if (byte < 0) return -1;  // the other machine fell silent
        if (n < kNameLineSize - 1) text[n++] = static_cast<char>(byte);
        byte = link_receive_byte();
    }
    text[n] = '\0';
    link_receive_byte();  // the LF
    return 0;
}

}  // namespace

RequestResult fetch_file(const char* target_path, const char* name, bool checked) {
    const int file = open_target(target_path);
    if (file < 0) {
        link_send_byte(NAK);
        return request_given_up(Reason::kTargetUncreatable);
    }
    link_send_byte(ACK);

    char size[kNameLineSize];
    uint32_t length = 0;
    if (receive_size_line(size) < 0 || parse_size_text(size, &length) < 0) {
        link_send_byte(NAK);
        pc::dos_close(file);
        abandon_target(target_path);
        return request_refused(Reason::kRemoteCantOpen);
    }
    exchange_report().transfer_began(TransferDirection::kFromRemote, name, size);
    link_send_byte(ACK);
    const int received = checked ? receive_checked_shown(file, target_path) : receive_blocks_shown(file);
    // A stream given up, a sender that fell silent before the file's date
    // and time, or a stream of another length than the size line said (the
    // two sides disagreed on a block's verdict): the target is not whole.
    const bool whole = received == 0 && stream_received_total() == length;
    const bool finished = finish_received_file(file, target_path) == 0;
    if (!finished || !whole) {
        abandon_target(target_path);
        if (received == kStreamCancelled) return request_given_up(Reason::kCancelled);
        return request_given_up(received == kStreamGivenUp ? Reason::kStreamGivenUp : Reason::kNotWhole);
    }
    if (commit_target(target_path) < 0) return request_given_up(Reason::kNotWhole);
    return request_done();
}
