// Locate - Remote: every file of a drive of the other machine whose name
// matches the one typed, one quiet file listing per directory inside one
// batch.
#include "commands/directory_commands.h"
#include "commands/file_commands.h"
#include "commands/locate_search.h"
#include "files/file_list.h"
#include "files/listing_exchange.h"
#include "files/selection.h"
#include "files/tree_table.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"
#include "screen/levels.h"
#include "screen/text.h"

namespace {

enum SearchEnd { kSearched, kStopped, kSilent };

SearchEnd search_remote_tree(const char* name, LocatePage* page) {
    for (int t = 0; t < tree_count; ++t) {
        char pattern[kSearchPatternSize];
        if (locate_pattern(t, name, pattern) < 0) continue;
        if (!request_list_files_quiet(selected_path, pattern, await_file_listing_quiet).done()) return kSilent;
        if (show_matches(name, page) < 0) return kStopped;
    }
    return kSearched;
}

}  // namespace

void locate_remote() {
    char name[kEnteredNameSize];
    if (enter_locate_name(name) < 0) {
        leave_command_screen();
        return;
    }
    clear_screen();
    if (fetch_remote_tree(" Locate File - Remote Drive ") < 0) return;
    show_search_window(name);
    request_batch_begin();
    LocatePage page;
    const SearchEnd end = search_remote_tree(name, &page);
    if (end == kSilent) {
        request_batch_end_after_silence();
    } else {
        request_batch_end();
        if (end == kSearched) finish_locate(name, page);
    }
    leave_command_screen();
}
