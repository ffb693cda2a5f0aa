#include "protocol/path_line.h"

#include "link/uart_driver.h"
#include "protocol/request_report.h"
#include "protocol/request_waits.h"

PathLine receive_path_line(char* path) {
    if (request_receive_line(path) < 0) return PathLine::kSilent;
    note_request_line(path);
    if (path[0] != '\0') return PathLine::kPath;
    note_request_outcome(RequestOutcome::kRefused);
    link_send_byte(NAK);
    return PathLine::kRefused;
}
