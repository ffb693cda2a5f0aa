// Print, Local to Local and Local to Remote: the tagged files of a local
// directory, each followed by a form feed, on this machine's printer or,
// inside one batch, on the other machine's.
#include "commands/built_path.h"
#include "commands/print_commands.h"
#include "protocol/commands_hooks.h"
#include "commands/print_start.h"
#include "commands/remote_batch.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "link/link_silence.h"
#include "link/pacing.h"
#include "protocol/file_exchanges.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

// Every tagged entry with its local path ("\"); a path too long to build
// is skipped silently, as a file that does not open is.
void print_tagged_files(void (*print)(const char* path)) {
    for (int index = 0; index < file_count && !link_fell_silent(); ++index) {
        char name[kFileNameSize];
        char path[kBuiltPathSize];
        if (tagged_entry_name(index, name) == 0 && build_path(path, selected_path, '/', name) == 0) {
            backslash_path(path);
            show_printing(name);
            print(path);
        }
        pacing_delay();
    }
}

void print_here(const char* path) { print_local_file(path); }

}  // namespace

void print_local_to_local() {
    if (start_printing(select_print_local)) print_tagged_files(print_here);
    leave_command_screen();
}

void print_local_to_remote() {
    if (start_printing(select_print_local)) {
        begin_batch();
        print_tagged_files(send_print_data);
        end_batch();
    }
    leave_command_screen();
}
