// Printing a local file on the other machine's printer: the file as a block
// stream, then the trailer, then the other machine's word that it has
// printed; and the serving side, the requester's file on this printer.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "printer/printer.h"
#include "protocol/block_streams.h"
#include "protocol/checked_streams.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/peer_probe.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"
#include "protocol/requests.h"

namespace {
constexpr int kFormFeed = 0x0C;
}

RequestResult request_print_data(const char* local_source) {
    const int file = pc::dos_open(local_source, pc::kOpenRead);
    if (file < 0) return request_given_up(Reason::kSourceUnreadable);
    const bool checked = open_request(CMD_PRINT_DATA_CHECKED, CMD_PRINT_DATA);
    const int streamed = checked ? send_checked_untimed(file) : send_blocks_untimed(file);
    link_send_text(kEndOfDataMarker);
    pc::dos_close(file);
    link_send_text(kTrailerMarker);
    link_send_crlf();
    link_receive_byte();  // the remote has printed
    if (streamed == kStreamCancelled) return request_given_up(Reason::kCancelled);
    return streamed == kStreamGivenUp ? request_given_up(Reason::kStreamGivenUp) : request_done();
}

namespace {

// What was printed stays printed when the requester falls silent; the
// form feed of a finished file is left out. The plain and the checked
// print differ only in the stream.
int serve_print(bool checked) {
    link_send_byte(ACK);
    const int stream = checked ? serve_checked_to_printer() : serve_blocks_to_printer();
    note_request_bytes(stream_received_total());
    if (stream == kStreamSenderSilent) return -1;
    if (link_skip_line(kControlWaitTicks) < 0) return -1;  // the trailer line
    printer_put_char(kFormFeed);
    link_send_byte(ACK);
    return 0;
}

}  // namespace

int serve_print_data() { return serve_print(false); }
int serve_print_data_checked() { return serve_print(true); }
