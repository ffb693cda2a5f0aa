// Erase - Local: tagged files of a directory on this machine are deleted,
// then the tree screen comes back for the next directory.
#include "commands/built_path.h"
#include "commands/file_commands.h"
#include "files/file_display.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "files/tree_display.h"
#include "link/pacing.h"
#include "pc/pc.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

// Every tagged entry of the list is deleted. The disk's answer is not
// looked at: a file it refuses (read-only) stays without a message, and so
// does one whose path would not fit.
void erase_tagged_files() {
    for (int index = 0; index < file_count; ++index) {
        char name[kFileNameSize];
        char path[kBuiltPathSize];
        if (tagged_entry_name(index, name) == 0 && build_path(path, selected_path, '/', name) == 0) {
            show_erasing(name);
            backslash_path(path);
            pc::dos_delete(path);
        }
        pacing_delay();
    }
}

}  // namespace

void erase_local() {
    if (choose_local_drive(" Erase File - Local Drive ") < 0) {
        leave_command_screen();
        return;
    }
    // The tree is scanned once; every round comes back to the same table.
    for (;;) {
        const int tree_index = tree_pick(" E R A S E  F I L E  -  Local Directory Tree ");
        if (tree_index < 0) break;
        char pattern[kSearchPatternSize];
        make_search_pattern(tree_index, pattern);
        scan_plain_files(selected_path, pattern);
        draw_pick_list_frame(" E R A S E  F I L E  -  Local File Directory ");
        if (file_count < 1) {
            show_no_files_found();
            continue;
        }
        const int picked = file_pick_list();
        if (picked == kPickEsc) continue;
        if (picked == kPickNoneTagged) break;
        erase_tagged_files();
    }
    leave_command_screen();
}
