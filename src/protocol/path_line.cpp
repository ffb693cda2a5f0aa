/*
 * Silence is checked first, so NAK answers only a line that arrived empty.
 */
#include "protocol/path_line.h"

#include "link/uart_driver.h"
#include "protocol/request_waits.h"

PathLine receive_path_line(char* path) {
    if (request_receive_line(path) < 0) return PathLine::kSilent;
    if (path[0] != '\0') return PathLine::kPath;
    link_send_byte(NAK);
    return PathLine::kRefused;
}
