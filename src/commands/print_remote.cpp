// Print, Remote to Local and Remote to Remote: the tagged files of a
// directory of the other machine, inside one batch, each followed by a form
// feed, on this machine's printer or on the other machine's own.
#include "commands/built_path.h"
#include "commands/print_commands.h"
#include "commands/print_start.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "link/link_silence.h"
#include "link/pacing.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

// The name of the file being printed, after its path's last "/".
void show_printing_path(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/') name = p + 1;
    }
    show_printing(name);
}

using RemotePrint = RequestResult (*)(const char* path, AcceptedStep accepted);

// One file: false when the other machine did not take its path, the batch
// then closed before the message. A path too long to build is skipped.
bool print_one(RemotePrint print, const char* name) {
    char path[kBuiltPathSize];
    if (build_path(path, selected_path, '/', name) < 0) return true;
    const RequestResult got = print(path, show_printing_path);
    if (got.not_taken()) {
        if (got.outcome == Outcome::kRefused) request_batch_end();
        else request_batch_end_after_silence();
        show_remote_cant_find(name);
        return false;
    }
    return true;
}

void print_remote_files(RemotePrint print) {
    request_batch_begin();
    for (int index = 0; index < file_count && !link_fell_silent(); ++index) {
        char name[kFileNameSize];
        if (tagged_entry_name(index, name) == 0 && !print_one(print, name)) return;
        pacing_delay();
    }
    request_batch_end();
}

}  // namespace

void print_remote_to_local() {
    if (start_printing(select_print_remote)) print_remote_files(request_get_print_data);
    leave_command_screen();
}

void print_remote_to_remote() {
    if (start_printing(select_print_remote)) print_remote_files(request_print_file);
    leave_command_screen();
}
