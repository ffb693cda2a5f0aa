// The tree table: the directories of one drive, down to 12 levels below its
// root, in the order of the directory search (depth first, never sorted).
// It holds whichever tree was loaded last, a local scan or a received
// listing.
#pragma once

#include <cstdint>

constexpr int kTreeSlots = 1000;
constexpr int kTreeLevels = 12;  // the deepest level that is listed
constexpr int kTreePathSize = 80;
constexpr int kTreeNameSize = 14;
constexpr int kTreeLineSize = 90;

struct TreeEntry {
    char path[kTreePathSize];  // C:/ for the root, C:/DOS below it
    char name[kTreeNameSize];  // "ROOT" for the root
    int16_t level;             // 0 for the root, up to 12
    char line[kTreeLineSize];  // the display line: tree prefix and name
};

// One heap record per entry in use; the table owns them.
extern TreeEntry* tree_table[kTreeSlots];
extern int16_t tree_count;

// Replaces the table's contents with the directories of the drive named by
// its two characters ("C:"). A scan stops adding at the table's 1,000 slots;
// a directory whose path or display line would not fit its field is left
// out together with everything below it.
void scan_tree(const char* drive_name);
void release_tree();
// The program's state reset: the table emptied, as at start-up.
void reset_tree_table();
void build_tree_lines();
// Appends a record to the table: the new entry, or nullptr when the table
// is full or the heap is out. Used by the scan and the listing receiver.
TreeEntry* add_tree_entry();
