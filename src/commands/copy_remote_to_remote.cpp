// Copy, Remote to Remote: the other machine copies the tagged files of one
// of its directories into another, one copy-on-remote request each inside
// one batch.
#include "commands/built_path.h"
#include "commands/copy_commands.h"
#include "commands/copy_ends.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "link/link_silence.h"
#include "link/pacing.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

// A file that is its own target is refused here, in any spelling; a path
// too long to build is reported and skipped (given up, the walk goes on).
Outcome copy_one(const CopyEnds& ends, const char* name) {
    char source[kBuiltPathSize];
    char target[kBuiltPathSize];
    if (build_path(source, ends.source, '/', name) < 0 || build_path(target, ends.target, '/', name) < 0) {
        show_copy_error(name);
        wait_any_key();
        return Outcome::kGivenUp;
    }
    if (same_file_path(source, target)) return Outcome::kRefused;
    show_copying(name);
    return request_copy_on_remote(source, target).outcome;
}

}  // namespace

void copy_remote_to_remote() {
    CopyEnds ends;
    if (choose_copy_ends(select_source_remote, select_target_remote, &ends) < 0) return;
    request_batch_begin();
    for (int index = 0; index < file_count && !link_fell_silent(); ++index) {
        char name[kFileNameSize];
        if (tagged_entry_name(index, name) == 0) {
            const Outcome outcome = copy_one(ends, name);
            if (outcome == Outcome::kRefused || outcome == Outcome::kSilent) {
                if (outcome == Outcome::kSilent) request_batch_end_after_silence();
                else request_batch_end();
                show_copy_error(name);
                wait_any_key();
                leave_command_screen();
                return;
            }
        }
        pacing_delay();
    }
    request_batch_end();
    leave_command_screen();
}
