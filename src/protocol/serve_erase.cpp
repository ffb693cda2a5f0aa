// Erasing a file for the other machine: answered ACK whatever the outcome.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"
#include "protocol/request_waits.h"

int serve_erase_file() {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    if (request_receive_line(path) < 0) return -1;
    link_send_byte(ACK);
    if (path[0] != '\0') pc::dos_delete(path);
    link_send_byte(ACK);
    return 0;
}
