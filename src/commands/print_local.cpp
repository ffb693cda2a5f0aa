// Print, Local to Local and Local to Remote: the tagged files of a local
// directory, each followed by a form feed, on this machine's printer or,
// inside one batch, on the other machine's.
#include "commands/built_path.h"
#include "commands/print_commands.h"
#include "commands/print_local_file.h"
#include "commands/print_start.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "link/link_silence.h"
#include "link/pacing.h"
#include "protocol/requests.h"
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

void print_there(const char* path) { request_print_data(path); }

}  // namespace

void print_local_to_local() {
    if (start_printing(select_print_local)) print_tagged_files(print_here);
    leave_command_screen();
}

void print_local_to_remote() {
    if (start_printing(select_print_local)) {
        request_batch_begin();
        print_tagged_files(print_there);
        request_batch_end();
    }
    leave_command_screen();
}
