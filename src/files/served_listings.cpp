// The tree and file list requests, served from the tree table and the file
// list.
#include "files/served_listings.h"

#include "files/file_list.h"
#include "files/listing_exchange.h"
#include "files/selection.h"
#include "files/tree_table.h"
#include "protocol/request_handlers.h"
#include "protocol/request_server.h"

namespace {

void scan_tree_with_lines(const char* drive_name) {
    scan_tree(drive_name);
    build_tree_lines();
}

constexpr TreeSource kTree{drive_ready, scan_tree_with_lines, send_tree_listing};
constexpr ListSource kEveryEntry{scan_all_entries, send_file_listing};
constexpr ListSource kPlainFiles{scan_plain_files, send_file_listing};

}  // namespace

void register_listing_handlers() {
    register_request_handler('b', [] { return serve_get_tree(kTree); });
    register_request_handler('O', [] { return serve_list_entries(kEveryEntry); });
    register_request_handler('P', [] { return serve_list_files(kPlainFiles); });
    register_request_handler('Q', [] { return serve_list_files_quiet(kPlainFiles); });
}
