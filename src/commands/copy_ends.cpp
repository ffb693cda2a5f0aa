/*
 * Runs a copy's two directory selections in turn, saving the shared selected_path after each, and
 * compares paths by their characters alone, without asking the disk.
 */
#include "commands/copy_ends.h"

#include <cstring>

#include "screen/key_input.h"
#include "screen/levels.h"

namespace {

void keep_selected_path(char* directory) {
    std::memcpy(directory, selected_path, kSelectedPathSize);
    directory[kSelectedPathSize - 1] = '\0';
}

char folded(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c == '\\' ? '/' : c;
}

}  // namespace

int choose_copy_ends(int (*select_source)(), int (*select_target)(), CopyEnds* ends) {
    if (select_source() < 0) {
        leave_command_screen();
        return -1;
    }
    keep_selected_path(ends->source);
    if (select_target() < 0) {
        leave_command_screen();
        return -1;
    }
    keep_selected_path(ends->target);
    return 0;
}

bool same_file_path(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (folded(*a) != folded(*b)) return false;
    }
    // Both must end together: "C:/A" matches "c:\a" but not "C:/AB", where the B is left over.
    return *a == *b;
}

void wait_any_key() {
    read_key_character();
}
