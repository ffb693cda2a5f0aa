/*
 * Turns the typed name into one search pattern per directory and shows what each directory's
 * listing holds. For each tree entry the caller runs locate_pattern, which also sets
 * selected_path, then fills the file list, then calls show_matches, which reads both. One
 * LocatePage goes through the whole search, so pages run on across directories and finish_locate
 * can tell whether anything was found.
 */
#include "commands/locate_search.h"

#include <cstring>

#include "commands/built_path.h"
#include "files/file_list.h"
#include "files/selected_path.h"
#include "files/tree_table.h"
#include "screen/dialogs.h"

namespace {

constexpr int kPageMatches = 21;

}  // namespace

int enter_locate_name(char* name) {
    return enter_name(show_locate_entry, name);
}

int locate_pattern(int t, const char* name, char* pattern) {
    const char* path = tree_table[t]->path;
    const size_t length = strnlen(path, kSelectedPathSize - 1);
    std::memcpy(selected_path, path, length);
    selected_path[length] = '\0';
    // Entry 0 is the root: two characters are kept, the letter and the colon, as in "C:".
    if (t == 0) selected_path[2] = '\0';
    static_assert(kSearchPatternSize == kBuiltPathSize);
    return build_path(pattern, selected_path, '/', name);
}

int show_matches(const char* name, LocatePage* page) {
    for (int index = 0; index < file_count; ++index) {
        char file_name[kFileNameSize];
        entry_name(index, file_name);
        if (show_search_result(page->row, name, selected_path, file_name) < 0) return -1;
        // Row 20 is followed by row 0, so the 22nd match starts a new page.
        page->row = (page->row + 1) % kPageMatches;
        ++page->found;
    }
    return 0;
}

void finish_locate(const char* name, const LocatePage& page) {
    if (page.found == 0) show_cant_find(name);
    show_search_end();
}
