// Erase - Remote: tagged files of a directory on the other machine are
// deleted there, one erase request each inside one batch, then the tree
// screen comes back for the next directory.
#include "commands/built_path.h"
#include "commands/directory_commands.h"
#include "commands/file_commands.h"
#include "files/file_display.h"
#include "files/file_list.h"
#include "files/listing_exchange.h"
#include "files/selection.h"
#include "files/tree_display.h"
#include "link/link_silence.h"
#include "link/pacing.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

// Every tagged entry of the list, inside a batch that is closed on every
// way out; the walk stops at the first path the other machine did not take.
// A path that would not fit is skipped, as a failed delete is.
void erase_tagged_files() {
    request_batch_begin();
    for (int index = 0; index < file_count; ++index) {
        char name[kFileNameSize];
        char path[kBuiltPathSize];
        if (tagged_entry_name(index, name) == 0 && build_path(path, selected_path, '/', name) == 0) {
            show_erasing(name);
            if (!request_erase_file(path).done()) {
                request_batch_end_after_silence();
                return;
            }
        }
        pacing_delay();
    }
    request_batch_end();
}

}  // namespace

void erase_remote() {
    if (fetch_remote_tree(" Erase File - Remote Drive ") < 0) return;
    // The tree is fetched once; every round comes back to the same table.
    while (!link_fell_silent()) {
        const int tree_index = tree_pick(" E R A S E  F I L E  -  Remote Directory Tree ");
        if (tree_index < 0) break;
        char pattern[kSearchPatternSize];
        make_search_pattern(tree_index, pattern);
        show_waiting_for_remote();
        // A listing broken off ends the command.
        if (!request_list_files(selected_path, pattern, await_file_listing).done()) break;
        draw_pick_list_frame(" E R A S E  F I L E  -  Remote File Directory ");
        if (file_count < 1) {
            show_no_files_found();
            continue;
        }
        // D with nothing tagged still opens and closes an (empty) batch.
        if (file_pick_list() == kPickEsc) continue;
        erase_tagged_files();
    }
    leave_command_screen();
}
