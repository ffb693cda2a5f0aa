// Printing a file of the other machine on its own printer.
#include "link/uart_driver.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "protocol/request_handlers.h"
#include "protocol/requests.h"

int serve_print_file(int (*print)(const char* path)) {
    char path[kLineBufferSize];
    const PathLine got = receive_path_line(path);
    if (got != PathLine::kPath) return result_without_path(got);
    link_send_byte(ACK);
    upper_case_path(path);
    print(path);  // prints nothing when the file does not open
    link_send_text(kTrailerMarker);
    link_send_crlf();
    return 0;
}

// No answer is awaited between the command and the path; the trailer line
// comes once the other machine has printed the file and its form feed.
RequestResult request_print_file(const char* remote_path, AcceptedStep accepted) {
    link_send_text(CMD_PRINT_FILE);
    link_send_line(remote_path);
    const int answer = link_wait_control();
    if (answer != ACK) return answer == NAK ? request_refused() : request_silent();
    if (accepted != nullptr) accepted(remote_path);
    char trailer[kLineBufferSize];
    link_receive_line(trailer);
    return request_done();
}
