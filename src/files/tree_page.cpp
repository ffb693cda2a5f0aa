// One page of the tree screen: up to 20 display lines from row 2.
#include "files/tree_display.h"
#include "files/tree_table.h"
#include "screen/colour_scheme.h"
#include "screen/text.h"

int show_tree_page(int first) {
    clear_window(kTreeFirstRow, 0, kTreeLastRow, 79, 7);
    int i = first;
    for (int row = kTreeFirstRow; row <= kTreeLastRow && i < tree_count; ++row, ++i) {
        set_cursor(row, 0);
        put_string(tree_table[i]->line, colours.list_text);
    }
    return i;
}
