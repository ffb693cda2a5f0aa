// Filling the file list from one directory search.
#include <cstdio>

#include "files/file_list.h"
#include "files/selected_path.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t kEverything = 0x3F;  // every kind of entry, the volume label too

int scan(const char* directory, const char* pattern, bool plain_only) {
    if (file_count > 0) release_file_list();
    pc::FindData found;
    for (int r = pc::dos_find_first(pattern, kEverything, &found); r == 0; r = pc::dos_find_next(&found)) {
        if (plain_only && (found.attribute & (pc::kAttrVolume | pc::kAttrDirectory)) != 0) continue;
        FileEntry* entry = add_file_entry();
        if (entry == nullptr) break;  // the list is full or the heap is out
        std::snprintf(entry->directory, sizeof entry->directory, "%s", directory);
        std::snprintf(entry->name, sizeof entry->name, "%s", found.name);
        entry->time = found.time;
        entry->date = found.date;
        entry->size = static_cast<int32_t>(found.size);
        entry->attributes = found.attribute;
        entry->tag = 0;
    }
    return file_count;
}

}  // namespace

void make_search_pattern(int tree_index, char* destination) {
    if (tree_index == 0) selected_path[2] = '\0';
    // A pattern cut short would name another entry; an empty one finds nothing.
    const int length = std::snprintf(destination, kSearchPatternSize, "%s/*.*", selected_path);
    if (length < 0 || length >= kSearchPatternSize) destination[0] = '\0';
}

int scan_all_entries(const char* directory, const char* pattern) { return scan(directory, pattern, false); }

int scan_plain_files(const char* directory, const char* pattern) { return scan(directory, pattern, true); }
