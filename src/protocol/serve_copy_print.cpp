// Work the other machine asks for on this machine's own disks and printer:
// copying one of its files to another path, printing one of its files.
#include "link/uart_driver.h"
#include "protocol/commands_hooks.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"

int serve_copy_on_remote() {
    char source[kLineBufferSize];
    char target[kLineBufferSize];
    PathLine got = receive_path_line(source);
    if (got != PathLine::kPath) return result_without_path(got);
    link_send_byte(ACK);
    got = receive_path_line(target);
    if (got != PathLine::kPath) return result_without_path(got);
    link_send_byte(ACK);
    upper_case_path(source);
    upper_case_path(target);
    // The requester does not learn the outcome; the report does.
    if (copy_local_file(target, source) < 0) note_request_outcome(RequestOutcome::kFailed);
    link_send_crlf();
    return 0;
}

int serve_print_file() {
    char path[kLineBufferSize];
    const PathLine got = receive_path_line(path);
    if (got != PathLine::kPath) return result_without_path(got);
    link_send_byte(ACK);
    upper_case_path(path);
    // Prints nothing when the file does not open.
    if (print_local_file(path) < 0) note_request_outcome(RequestOutcome::kFailed);
    link_send_text(kTrailerMarker);
    link_send_crlf();
    return 0;
}
