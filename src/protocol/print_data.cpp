// Printing across the link: a local file on the remote printer, and a
// remote file on the local printer (the serving sides of both).
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "screen/printer.h"

namespace {
constexpr int kFormFeed = 0x0C;
}

void send_print_data(const char* source_path) {
    const int file = pc::dos_open(source_path, pc::kOpenRead);
    if (file < 0) return;
    link_send_text(CMD_PRINT_DATA);
    link_receive_byte();
    send_blocks_untimed(file);
    link_send_text(kEndOfDataMarker);
    pc::dos_close(file);
    link_send_text(kTrailerMarker);
    link_send_crlf();
    link_receive_byte();  // the remote has printed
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
