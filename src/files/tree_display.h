// The tree screen: pages of display lines with a bar over the directory
// names, and the pick that leaves the chosen path in selected_path.
#pragma once

constexpr int kTreeFirstRow = 2;
constexpr int kTreeLastRow = 21;
constexpr int kTreePageEntries = 20;

// Draws the page that starts at first; the index after the last entry drawn.
int show_tree_page(int first);
// The chosen entry's index, or -1 for Esc; the frame must be on the screen.
int browse_tree();
// Draws the tree screen with the title and browses; on a choice copies the
// entry's path into selected_path. The index (0 = root) or -1 for Esc.
int tree_pick(const char* title);
