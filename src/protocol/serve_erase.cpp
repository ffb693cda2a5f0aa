// Erasing a file for the other machine: answered ACK whatever the outcome.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"
#include "protocol/request_waits.h"

int serve_erase_file() {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    if (request_receive_line(path) < 0) return -1;
    note_request_line(path);
    link_send_byte(ACK);
    // Answered as done either way; only the report tells a failure.
    if (path[0] == '\0' || pc::dos_delete(path) < 0) note_request_outcome(RequestOutcome::kFailed);
    link_send_byte(ACK);
    return 0;
}
