// Selections on this machine's own disks.
#include "files/file_list.h"
#include "files/selection.h"
#include "files/tree_table.h"
#include "screen/dialogs.h"

namespace {

// Runs a local selection as a chain: drive prompt, tree scan, directory pick and, for files, a
// scan and the tagging. Later steps read what earlier ones left in the tree table and
// selected_path.
constexpr int kEsc = 27;

}  // namespace

int choose_local_drive(const char* drive_title) {
    const int letter = prompt_local_drive(drive_title);
    if (letter == kEsc) return -1;
    const char drive_name[3] = {static_cast<char>(letter), ':', 0};
    show_waiting_for_local();
    scan_tree(drive_name);
    // Needs the whole table, since a line's prefix depends on siblings that come later.
    build_tree_lines();
    return 0;
}

int choose_local_directory(const char* drive_title, const char* tree_title) {
    if (choose_local_drive(drive_title) < 0) return -1;
    return pick_directory(tree_title);
}

int choose_local_files(const char* drive_title, const char* tree_title, const char* list_title) {
    if (choose_local_drive(drive_title) < 0) return -1;
    const int index = pick_directory(tree_title);
    // 0 goes on: the root, with selected_path cut to "C:".
    if (index < 0) return -1;
    char pattern[kSearchPatternSize];
    make_search_pattern(index, pattern);
    scan_plain_files(selected_path, pattern);
    if (pick_tagged_files(list_title) < 0) return -1;
    return index;
}
