// The serving sides of printing across the link: the requester's file on
// this printer, and this machine's file for the requester's printer.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "protocol/request_handlers.h"
#include "screen/printer.h"

namespace {
constexpr int kFormFeed = 0x0C;
}

void serve_print_data() {
    link_send_byte(ACK);
    receive_blocks_to_printer();
    char trailer[kLineBufferSize];
    link_receive_line(trailer);
    printer_put_char(kFormFeed);
    link_send_byte(ACK);
}

void serve_get_print_data() {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    if (receive_path_line(path) != 0) return;
    link_send_byte(ACK);
    upper_case_path(path);
    const int file = pc::dos_open(path, pc::kOpenRead);
    if (file >= 0) {
        send_blocks_untimed(file);
        link_send_text(kEndOfDataMarker);
        pc::dos_close(file);
    } else {
        // A file that does not open is an empty stream.
        link_send_text(kEndOfDataMarker);
    }
    link_send_text(kTrailerMarker);
    link_send_crlf();
}
