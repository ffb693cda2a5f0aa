// The file list requests: the directory text and the search pattern from
// the requester, then the scan's entries as a file listing.
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/listing_hooks.h"
#include "protocol/request_handlers.h"

namespace {

using Scan = int (*)(const char* directory, const char* pattern);

void serve_list(Scan scan) {
    char directory[kLineBufferSize];
    char pattern[kLineBufferSize];
    link_send_byte(ACK);
    link_receive_line(directory);
    link_send_byte(ACK);
    link_receive_line(pattern);
    link_send_byte(ACK);
    pacing_delay();
    scan(directory, pattern);
    send_file_listing();
}

void serve_list_in_window(Scan scan) {
    const bool opened = open_busy_window();
    serve_list(scan);
    if (opened) close_busy_window();
}

}  // namespace

void serve_list_entries() {
    serve_list_in_window(scan_all_entries);
}

void serve_list_files() {
    serve_list_in_window(scan_plain_files);
}

void serve_list_files_quiet() {
    serve_list(scan_plain_files);
}
