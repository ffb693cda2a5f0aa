// The file list requests: the directory text and the search pattern, then
// the scan's entries as a file listing.
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"
#include "protocol/request_waits.h"
#include "protocol/requests.h"

namespace {

int serve_list(const ListSource& source) {
    char directory[kLineBufferSize];
    char pattern[kLineBufferSize];
    link_send_byte(ACK);
    if (request_receive_line(directory) < 0) return -1;
    link_send_byte(ACK);
    if (request_receive_line(pattern) < 0) return -1;
    link_send_byte(ACK);
    pacing_delay();
    source.scan(directory, pattern);
    return source.send_listing();
}

int serve_list_in_window(const ListSource& source) {
    const bool opened = open_busy_window();
    if (serve_list(source) < 0) return -1;
    if (opened) close_busy_window();
    return 0;
}

RequestResult list_request(const char* command, const char* directory, const char* pattern,
                           ListingReceiver receive) {
    link_send_text(command);
    link_receive_byte();
    link_send_line(directory);
    link_receive_byte();
    link_send_line(pattern);
    link_receive_byte();
    return receive() < 0 ? request_silent(Reason::kListingBrokenOff) : request_done();
}

}  // namespace

int serve_list_entries(const ListSource& every_entry) {
    return serve_list_in_window(every_entry);
}

int serve_list_files(const ListSource& plain_files) {
    return serve_list_in_window(plain_files);
}

int serve_list_files_quiet(const ListSource& plain_files) {
    return serve_list(plain_files);
}

RequestResult request_list_entries(const char* directory, const char* pattern, ListingReceiver receive) {
    return list_request(CMD_LIST_ENTRIES, directory, pattern, receive);
}

RequestResult request_list_files(const char* directory, const char* pattern, ListingReceiver receive) {
    return list_request(CMD_LIST_FILES, directory, pattern, receive);
}

RequestResult request_list_files_quiet(const char* directory, const char* pattern, ListingReceiver receive) {
    return list_request(CMD_LIST_FILES_QUIET, directory, pattern, receive);
}
