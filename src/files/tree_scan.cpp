// Reading one drive's directories into the tree table, depth first, in the
// order of the directory search.
#include <cstdio>
#include <cstring>

#include "files/tree_table.h"
#include "pc/pc.h"

namespace {

// Read-only, hidden, system, directory and archive: every directory, never
// the volume label.
constexpr uint8_t kTreeSearchMask = 0x37;
constexpr int kColumnsPerLevel = 5;

// The entry's display line is its prefix (five columns a level) and its
// name; it must fit the line field with its NUL.
bool line_fits(int level, const char* name) {
    return kColumnsPerLevel * level + static_cast<int>(std::strlen(name)) < kTreeLineSize;
}

// Appends one directory; false when the table is full or the heap is out,
// which ends the scan.
bool add_directory(const char* path, const char* name, int level) {
    TreeEntry* entry = add_tree_entry();
    if (entry == nullptr) return false;
    std::snprintf(entry->path, sizeof entry->path, "%s", path);
    std::snprintf(entry->name, sizeof entry->name, "%s", name);
    entry->level = static_cast<int16_t>(level);
    return true;
}

// Lists the subdirectories of the directory at parent (no trailing "/") at
// the level, each followed at once by its own. False when the scan must
// stop. A directory whose path or line would not fit is left out with
// everything below it, so no path is ever cut short into another's.
bool list_subdirectories(const char* parent, int level) {
    char pattern[kTreePathSize + 4];
    const int length = std::snprintf(pattern, sizeof pattern, "%s/*.*", parent);
    if (length < 0 || length >= static_cast<int>(sizeof pattern)) return true;
    pc::FindData found;
    for (int r = pc::dos_find_first(pattern, kTreeSearchMask, &found); r == 0; r = pc::dos_find_next(&found)) {
        if ((found.attribute & pc::kAttrDirectory) == 0 || found.name[0] == '.') continue;
        char path[kTreePathSize];
        const int path_length = std::snprintf(path, sizeof path, "%s/%s", parent, found.name);
        if (path_length < 0 || path_length >= kTreePathSize || !line_fits(level, found.name)) continue;
        if (!add_directory(path, found.name, level)) return false;
        if (level < kTreeLevels && !list_subdirectories(path, level + 1)) return false;
    }
    return true;
}

}  // namespace

void scan_tree(const char* drive_name) {
    if (tree_count > 0) release_tree();
    const char drive[3] = {drive_name[0], drive_name[1], '\0'};
    char root[4];
    std::snprintf(root, sizeof root, "%s/", drive);
    if (!add_directory(root, "ROOT", 0)) return;
    list_subdirectories(drive, 1);
}
