// Erasing a file for the other machine: answered ACK whatever the outcome.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"

void serve_erase_file() {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    link_receive_line(path);
    link_send_byte(ACK);
    if (path[0] != '\0') pc::dos_delete(path);
    link_send_byte(ACK);
}
