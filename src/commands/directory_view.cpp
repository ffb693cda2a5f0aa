// Directory - Local and Directory - Remote: a drive's tree, then the
// entries of the chosen directory (subdirectories too) to look at, back to
// the tree with Enter, to the main menu with Esc.
#include "commands/directory_commands.h"
#include "files/file_display.h"
#include "files/file_list.h"
#include "files/listing_exchange.h"
#include "files/selection.h"
#include "files/tree_display.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

// The file list screen with the listing, or the "No Files Found" lines for
// an empty one: 242 to go back to the tree, 27 for the main menu.
int view_file_list(const char* list_title) {
    if (file_count < 1) return show_no_files_in_list(list_title);
    draw_file_list_frame(list_title);
    return browse_file_list();
}

}  // namespace

void directory_local() {
    if (choose_local_drive(" DIR - Local Drive ") < 0) {
        leave_command_screen();
        return;
    }
    for (;;) {
        const int index = tree_pick(" D I R  -  Local Directory Tree ");
        if (index < 0) break;
        char pattern[kSearchPatternSize];
        make_search_pattern(index, pattern);
        scan_all_entries(selected_path, pattern);
        if (view_file_list(" D I R  -  Local File Directory ") == kBrowseEsc) break;
    }
    leave_command_screen();
}

void directory_remote() {
    if (fetch_remote_tree(" DIR - Remote Drive ") < 0) return;
    // The tree is fetched once; every return to it shows the same table.
    for (;;) {
        const int index = tree_pick(" D I R  -  Remote Directory Tree ");
        if (index < 0) break;
        char pattern[kSearchPatternSize];
        make_search_pattern(index, pattern);
        show_waiting_for_remote();
        // A listing broken off ends the command.
        if (!request_list_entries(selected_path, pattern, await_file_listing).done()) break;
        if (view_file_list(" D I R  -  Remote File Directory ") == kBrowseEsc) break;
    }
    leave_command_screen();
}
