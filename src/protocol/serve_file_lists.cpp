// The file list requests: the directory text and the search pattern from
// the requester, then the scan's entries as a file listing.
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/listing_hooks.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"
#include "protocol/request_waits.h"

namespace {

using Scan = int (*)(const char* directory, const char* pattern);

int serve_list(Scan scan) {
    char directory[kLineBufferSize];
    char pattern[kLineBufferSize];
    link_send_byte(ACK);
    if (request_receive_line(directory) < 0) return -1;
    link_send_byte(ACK);
    if (request_receive_line(pattern) < 0) return -1;
    note_request_line(directory);
    note_request_line(pattern);
    link_send_byte(ACK);
    pacing_delay();
    scan(directory, pattern);
    return send_file_listing();
}

int serve_list_in_window(Scan scan) {
    const bool opened = open_busy_window();
    if (serve_list(scan) < 0) return -1;
    if (opened) close_busy_window();
    return 0;
}

}  // namespace

int serve_list_entries() {
    return serve_list_in_window(scan_all_entries);
}

int serve_list_files() {
    return serve_list_in_window(scan_plain_files);
}

int serve_list_files_quiet() {
    return serve_list(scan_plain_files);
}
