// Copy, Local to Local: the tagged files of one local directory copied into
// another, with "\" in every path.
#include "commands/built_path.h"
#include "commands/copy_commands.h"
#include "commands/copy_ends.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "link/pacing.h"
#include "protocol/file_exchanges.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

// A local path of the directory and the name, with "\": 0, or -1 when it
// would not fit.
int local_path(char* path, const char* directory, const char* name) {
    if (build_path(path, directory, '/', name) < 0) return -1;
    backslash_path(path);
    return 0;
}

// False when the file is its own target: the walk stops there. A copy
// that fails (the source does not open, the target cannot be made, the
// disk is full) or a path too long is reported and the walk goes on.
bool copy_one(const CopyEnds& ends, const char* name) {
    char source[kBuiltPathSize];
    char target[kBuiltPathSize];
    if (local_path(source, ends.source, name) < 0 || local_path(target, ends.target, name) < 0) {
        show_not_received_correctly(name);
        return true;
    }
    if (same_file_path(source, target)) {
        show_copy_error(name);
        wait_any_key();
        return false;
    }
    show_copying(name);
    if (copy_local_file(target, source) < 0) show_not_received_correctly(target);
    return true;
}

}  // namespace

void copy_local_to_local() {
    CopyEnds ends;
    if (choose_copy_ends(select_source_local, select_target_local, &ends) < 0) return;
    for (int index = 0; index < file_count; ++index) {
        char name[kFileNameSize];
        if (tagged_entry_name(index, name) == 0 && !copy_one(ends, name)) break;
        pacing_delay();
    }
    leave_command_screen();
}
