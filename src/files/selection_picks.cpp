// The two picks of a selection: a directory on the tree screen, tagged
// files in the pick list.
#include "files/file_display.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "files/tree_display.h"
#include "screen/dialogs.h"

int pick_directory(const char* tree_title) {
    const int index = tree_pick(tree_title);
    if (index == 0) selected_path[2] = 0;
    return index;
}

int pick_tagged_files(const char* list_title) {
    draw_pick_list_frame(list_title);
    if (file_count < 1) {
        show_no_files_found();
        return -1;
    }
    const int first_tagged = file_pick_list();
    return first_tagged < 0 ? -1 : first_tagged;
}
