// Make Dir - Local and Make Dir - Remote: a new directory, named by the
// operator, inside the one chosen on the tree screen.
#include "commands/built_path.h"
#include "commands/directory_commands.h"
#include "commands/name_entry.h"
#include "files/selection.h"
#include "pc/pc.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

// The name typed in the chosen directory, joined with "\": 0, or -1 for
// Esc (nothing shown) or a path too long ("Unable to Make Dir" shown).
int new_directory_path(char* path) {
    char name[kEnteredNameSize];
    if (enter_name(show_make_directory_entry, name) < 0) return -1;
    if (build_path(path, selected_path, '\\', name) < 0) {
        show_unable_to_make_dir();
        return -1;
    }
    show_making_directory(path);
    return 0;
}

}  // namespace

void make_dir_local() {
    char path[kBuiltPathSize];
    if (select_make_dir_local() >= 0 && new_directory_path(path) == 0) {
        if (pc::dos_make_directory(path) < 0) show_unable_to_make_dir();
    }
    leave_command_screen();
}

void make_dir_remote() {
    char path[kBuiltPathSize];
    if (select_make_dir_remote() >= 0 && new_directory_path(path) == 0) {
        if (!request_make_dir(path).done()) show_unable_to_make_dir();
    }
    leave_command_screen();
}
