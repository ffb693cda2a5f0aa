// Printing a file of the other machine on this machine's printer: its
// blocks to the printer, the trailer line, the form feed.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "printer/printer.h"
#include "protocol/block_streams.h"
#include "protocol/checked_streams.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "protocol/peer_probe.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"
#include "protocol/requests.h"

namespace {

constexpr int kFormFeed = 0x0C;

// The verdicts are awaited 180 ticks each, as in every stream this machine
// serves; the requester answers each block once it has printed it. The
// plain and the checked request differ only in the stream.
int serve_get_print(bool checked) {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    const PathLine got = receive_path_line(path);
    if (got != PathLine::kPath) return result_without_path(got);
    link_send_byte(ACK);
    upper_case_path(path);
    const int file = pc::dos_open(path, pc::kOpenRead);
    if (file >= 0) {
        const int32_t length = pc::dos_seek(file, 0, pc::kSeekEnd);
        pc::dos_seek(file, 0, pc::kSeekStart);
        note_request_bytes(static_cast<uint32_t>(length < 0 ? 0 : length));
        if (checked) send_checked(file);  // timed, as the server's every wait
        else send_blocks(file);
        link_send_text(kEndOfDataMarker);
        pc::dos_close(file);
    } else {
        // A file that does not open is an empty stream.
        note_request_outcome(RequestOutcome::kFailed);
        link_send_text(kEndOfDataMarker);
    }
    link_send_text(kTrailerMarker);
    link_send_crlf();
    return 0;
}

}  // namespace

int serve_get_print_data() { return serve_get_print(false); }
int serve_get_print_data_checked() { return serve_get_print(true); }

RequestResult request_get_print_data(const char* remote_path, AcceptedStep accepted) {
    const bool checked = open_request(CMD_GET_PRINT_DATA_CHECKED, CMD_GET_PRINT_DATA);
    link_send_line(remote_path);
    const int answer = link_wait_control();
    if (answer != ACK) return answer == NAK ? request_refused() : request_silent();
    if (accepted != nullptr) accepted(remote_path);
    const int received = checked ? receive_checked_to_printer() : receive_blocks_to_printer();
    link_skip_line_untimed();  // the trailer line
    printer_put_char(kFormFeed);
    if (received == kStreamCancelled) return request_given_up(Reason::kCancelled);
    return received == kStreamGivenUp ? request_given_up(Reason::kStreamGivenUp) : request_done();
}
