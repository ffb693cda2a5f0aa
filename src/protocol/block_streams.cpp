// The block buffer, and the close of a copied file on either side: the
// end-of-data marker, two line ends and the date and time between them.
#include "protocol/block_streams.h"

#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"

uint8_t block_buffer[kBlockSize + 1];

// The receiver answers each step at once; a receiver that stopped answering
// is not waited for beyond the usual 180 ticks.
int finish_sent_file(int file) {
    link_send_text(kEndOfDataMarker);
    int result = link_skip_line(kControlWaitTicks);
    if (result == 0) {
        send_file_time(file);
        result = link_skip_line(kControlWaitTicks);
    }
    pc::dos_close(file);
    return result;
}

int finish_received_file(int file, const char* path) {
    link_send_crlf();
    const int result = receive_file_time(file);
    if (result == 0) link_send_crlf();
    pc::dos_close(file);
    if (path != nullptr) {
        const int attributes = pc::dos_get_attributes(path);
        if (attributes >= 0 && (attributes & pc::kAttrReadOnly)) {
            pc::dos_set_attributes(path, static_cast<uint8_t>(attributes & ~pc::kAttrReadOnly));
        }
    }
    return result;
}
