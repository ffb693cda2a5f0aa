// Selections on the other machine's disks, through link commands.
#include "files/file_list.h"
#include "files/listing_exchange.h"
#include "files/selection.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"

namespace {

int choose_remote_drive(char current, const void* drive_title) {
    return prompt_remote_drive(current, static_cast<const char*>(drive_title));
}

int receive_tree_after_waiting() {
    show_waiting_for_remote();
    return receive_tree_listing();
}

}  // namespace

// A listing broken off has been told by its receiver.
int receive_remote_tree(const char* drive_title) {
    const RequestResult got =
        request_get_tree(choose_remote_drive, drive_title, receive_tree_after_waiting);
    if (got.done()) return 0;
    if (got.outcome == Outcome::kSilent && got.reason == Reason::kNone) show_remote_not_connected();
    if (got.outcome == Outcome::kRefused) show_drive_not_ready();
    return -1;
}

int choose_remote_directory(const char* drive_title, const char* tree_title) {
    if (receive_remote_tree(drive_title) < 0) return -1;
    return pick_directory(tree_title);
}

int choose_remote_files(const char* drive_title, const char* tree_title, const char* list_title) {
    if (receive_remote_tree(drive_title) < 0) return -1;
    const int index = pick_directory(tree_title);
    if (index < 0) return -1;
    char pattern[kSearchPatternSize];
    make_search_pattern(index, pattern);
    show_waiting_for_remote();
    if (!request_list_files(selected_path, pattern, await_file_listing).done()) return -1;
    if (pick_tagged_files(list_title) < 0) return -1;
    return index;
}
