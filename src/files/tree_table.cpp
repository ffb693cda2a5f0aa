// The tree table's records: taken from the heap one per entry, given back
// all at once when the table is emptied for the next tree.
#include "files/tree_table.h"

#include <new>

TreeEntry* tree_table[kTreeSlots];
int16_t tree_count = 0;

TreeEntry* add_tree_entry() {
    if (tree_count >= kTreeSlots) return nullptr;
    TreeEntry* entry = new (std::nothrow) TreeEntry{};
    if (entry == nullptr) return nullptr;
    tree_table[tree_count] = entry;
    ++tree_count;
    return entry;
}

void release_tree() {
    for (int i = 0; i < tree_count; ++i) {
        delete tree_table[i];
        tree_table[i] = nullptr;
    }
    tree_count = 0;
}

void reset_tree_table() { release_tree(); }
