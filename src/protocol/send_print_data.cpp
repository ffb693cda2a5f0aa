// Printing a local file on the remote printer: the file as a block stream,
// then the trailer, then the remote's word that it has printed.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"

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
