// The tree screen as the selections use it: pick a directory, keep its path.
#include <cstdio>

#include "files/selected_path.h"
#include "files/tree_display.h"
#include "files/tree_table.h"
#include "screen/dialogs.h"

int tree_pick(const char* title) {
    draw_tree_screen_frame(title);
    const int i = browse_tree();
    if (i < 0) return -1;
    std::snprintf(selected_path, sizeof selected_path, "%s", tree_table[i]->path);
    return i;
}
