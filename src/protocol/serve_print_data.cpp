// The serving sides of printing across the link: the requester's file on
// this printer, and this machine's file for the requester's printer.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "protocol/request_handlers.h"
#include "protocol/request_waits.h"
#include "printer/printer.h"

namespace {
constexpr int kFormFeed = 0x0C;
}

// What was printed stays printed when the requester falls silent; the
// form feed of a finished file is left out.
int serve_print_data() {
    link_send_byte(ACK);
    if (serve_blocks_to_printer() == kStreamSenderSilent) return -1;
    char trailer[kLineBufferSize];
    if (request_receive_line(trailer) < 0) return -1;
    printer_put_char(kFormFeed);
    link_send_byte(ACK);
    return 0;
}

// The verdicts are awaited 180 ticks each, as in every stream this machine
// serves; the requester answers each block once it has printed it.
int serve_get_print_data() {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    const PathLine got = receive_path_line(path);
    if (got != PathLine::kPath) return result_without_path(got);
    link_send_byte(ACK);
    upper_case_path(path);
    const int file = pc::dos_open(path, pc::kOpenRead);
    if (file >= 0) {
        send_blocks(file);
        link_send_text(kEndOfDataMarker);
        pc::dos_close(file);
    } else {
        // A file that does not open is an empty stream.
        link_send_text(kEndOfDataMarker);
    }
    link_send_text(kTrailerMarker);
    link_send_crlf();
    return 0;
}
