// Locate - Local: every file of a drive of this machine whose name matches
// the one typed (wildcards work), directory by directory.
#include "commands/file_commands.h"
#include "commands/locate_search.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "files/tree_table.h"
#include "screen/dialogs.h"
#include "screen/levels.h"
#include "screen/text.h"

namespace {

constexpr int kEsc = 27;

// 0 when the whole drive was searched, -1 for Esc at a pause.
int search_local_tree(const char* name, LocatePage* page) {
    for (int t = 0; t < tree_count; ++t) {
        char pattern[kSearchPatternSize];
        if (locate_pattern(t, name, pattern) < 0) continue;
        scan_plain_files(selected_path, pattern);
        if (show_matches(name, page) < 0) return -1;
    }
    return 0;
}

}  // namespace

void locate_local() {
    char name[kEnteredNameSize];
    if (enter_locate_name(name) < 0) {
        leave_command_screen();
        return;
    }
    clear_screen();
    const int letter = prompt_local_drive(" Locate File - Local Drive ");
    if (letter == kEsc) {
        leave_command_screen();
        return;
    }
    const char drive_name[3] = {static_cast<char>(letter), ':', 0};
    show_waiting_for_local();
    scan_tree(drive_name);
    build_tree_lines();
    show_search_window(name);
    LocatePage page;
    if (search_local_tree(name, &page) == 0) finish_locate(name, page);
    leave_command_screen();
}
