// Erasing a file for the other machine: answered ACK whatever the outcome.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"
#include "protocol/request_waits.h"
#include "protocol/target_file.h"

int serve_erase_file() {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    if (request_receive_line(path) < 0) return -1;
    link_send_byte(ACK);
    // The erase that follows a given-up put finds nothing of that put to
    // erase (see target_file.h).
    if (path[0] != '\0' && !take_given_up_target(path)) pc::dos_delete(path);
    link_send_byte(ACK);
    return 0;
}
