// Copy, Remote to Local: the tagged files of a directory of the other
// machine fetched into a local directory, one get-file request each inside
// one batch.
#include "commands/built_path.h"
#include "commands/copy_commands.h"
#include "commands/copy_ends.h"
#include "commands/exchange_screens.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "link/pacing.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

// One file: false when the command ends (the batch then already closed).
// A path too long to build is reported as the file it names would be (a
// remote file not found, a local target that cannot be made) and skipped.
// A path the other machine did not take closes the batch (at most 180
// ticks awaited when it answered nothing that belongs here) before the
// message; one that fell silent after the file leaves no next file to ask
// for.
bool fetch_one(const CopyEnds& ends, const char* name) {
    char remote_path[kBuiltPathSize];
    char local_path[kBuiltPathSize];
    if (build_path(remote_path, ends.source, '/', name) < 0) {
        show_remote_cant_find(name);
        return true;
    }
    if (build_path(local_path, ends.target, '/', name) < 0) {
        show_cant_open(name);
        return true;
    }
    const RequestResult got = request_get_file(remote_path, local_path, name);
    if (got.not_taken()) {
        if (got.outcome == Outcome::kRefused) request_batch_end();
        else request_batch_end_after_silence();
        show_remote_cant_find(name);
        return false;
    }
    show_fetch_outcome(got, local_path, name);
    if (got.silent_after) {
        request_batch_end_after_silence();
        return false;
    }
    return true;
}

}  // namespace

void copy_remote_to_local() {
    CopyEnds ends;
    if (choose_copy_ends(select_source_remote, select_target_local, &ends) < 0) return;
    request_batch_begin();
    bool going_on = true;
    for (int index = 0; going_on && index < file_count; ++index) {
        char name[kFileNameSize];
        if (tagged_entry_name(index, name) == 0) going_on = fetch_one(ends, name);
        pacing_delay();
    }
    if (going_on) request_batch_end();
    leave_command_screen();
}
