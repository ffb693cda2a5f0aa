// Copy local to remote: one file stored on the other machine, and the
// serving side, the file received for the path received, its blocks
// stored, its date and time set, and then put in the path's place.
#include "link/exchange_report.h"
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/checked_streams.h"
#include "protocol/end_hold.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "protocol/peer_probe.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"
#include "protocol/requests.h"
#include "protocol/target_file.h"

namespace {

// The requester fell silent inside the file: what it sent is no file.
int abandon_file(const char* path) {
    abandon_target(path);
    return -1;
}

}  // namespace

RequestResult request_put_file(const char* source_path, const char* target_path) {
    const int file = pc::dos_open(source_path, pc::kOpenRead);
    if (file < 0) return request_given_up(Reason::kSourceUnreadable);
    const int32_t length = pc::dos_seek(file, 0, pc::kSeekEnd);
    pc::dos_seek(file, 0, pc::kSeekStart);

    const bool checked = open_request(CMD_PUT_FILE_CHECKED, CMD_PUT_FILE);
    link_send_line(target_path);
    const int answer = link_wait_control();
    if (answer != ACK) {
        pc::dos_close(file);
        return answer < 0 ? request_silent() : request_refused();
    }
    char line[kLineBufferSize];
    link_receive_line(line);  // the remote's empty line
    char name[kNameLineSize];
    link_receive_line(name, kNameLineSize);

    char size[kNameLineSize];
    size_text(static_cast<uint32_t>(length < 0 ? 0 : length), size);
    exchange_report().transfer_began(TransferDirection::kToRemote, name, size);
    const int streamed = checked ? send_checked_shown(file) : send_blocks_shown(file);
    // A remote that fell silent is not waited for any longer.
    if (finish_sent_file(file) < 0) return request_silent(Reason::kNotWhole);
    // A cancelled transfer left nothing there to erase.
    if (streamed == kStreamCancelled) {
        link_receive_byte();  // the remote's final ACK
        return request_given_up(Reason::kCancelled);
    }
    // The remote keeps the blocks it accepted of a stream that was given
    // up; erasing them is part of the same batch.
    if (streamed == kStreamGivenUp) {
        if (link_wait_control() == ACK) erase_given_up_target(target_path);
        return request_given_up(Reason::kStreamGivenUp);
    }
    link_receive_byte();  // the remote's final ACK
    return request_done();
}

namespace {

// The plain and the checked put differ only in the stream.
int serve_put(bool checked) {
    const EndHold hold(checked);
    link_send_byte(ACK);
    char path[kLineBufferSize];
    const PathLine got = receive_path_line(path);
    if (got != PathLine::kPath) return result_without_path(got);
    char name[kLineBufferSize];
    path_name_text(path, name, sizeof name);
    const int file = open_target(path);
    if (file < 0) {
        note_request_outcome(RequestOutcome::kRefused);
        link_send_byte(NAK);
        return 0;
    }
    link_send_byte(ACK);
    pacing_delay();
    link_send_crlf();
    link_send_line(name);
    const int streamed = checked ? serve_checked_to_file(file, path) : serve_blocks_to_file(file);
    note_request_bytes(stream_received_total());
    if (streamed == kStreamSenderSilent) {
        pc::dos_close(file);
        return abandon_file(path);
    }
    if (finish_received_file(file, path) < 0) return abandon_file(path);
    // A stream the requester gave up is no file; the requester erases the
    // target next, which is to leave an older file there as it is.
    if (streamed < 0) {
        note_request_outcome(RequestOutcome::kFailed);
        abandon_target(path);
        remember_given_up_target(path);
    } else {
        commit_target(path);
    }
    link_send_byte(ACK);
    return 0;
}

}  // namespace

int serve_put_file() { return serve_put(false); }
int serve_put_file_checked() { return serve_put(true); }
