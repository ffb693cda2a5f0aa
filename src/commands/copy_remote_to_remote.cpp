// Copy, Remote to Remote: the other machine copies the tagged files of one
// of its directories into another, one CMD_COPY_ON_REMOTE each inside one
// batch.
#include "commands/built_path.h"
#include "commands/copy_commands.h"
#include "commands/copy_ends.h"
#include "commands/remote_batch.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "link/link_silence.h"
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

enum class Outcome { kCopied, kSkipped, kRefused, kSilent };

// The two path lines, each to be taken with ACK, then the other machine's
// CR LF once its copy is done (however long the copy takes).
Outcome copy_on_remote(const char* source, const char* target) {
    link_send_text(CMD_COPY_ON_REMOTE);
    link_send_line(source);
    int answer = link_wait_control();
    if (answer == ACK) {
        link_send_line(target);
        answer = link_wait_control();
    }
    if (answer < 0) return Outcome::kSilent;
    if (answer != ACK) return Outcome::kRefused;
    char done[kLineBufferSize];
    link_receive_line(done);
    return Outcome::kCopied;
}

// A file that is its own target is refused here, in any spelling; a path
// too long to build is reported and skipped.
Outcome copy_one(const CopyEnds& ends, const char* name) {
    char source[kBuiltPathSize];
    char target[kBuiltPathSize];
    if (build_path(source, ends.source, '/', name) < 0 || build_path(target, ends.target, '/', name) < 0) {
        show_copy_error(name);
        wait_any_key();
        return Outcome::kSkipped;
    }
    if (same_file_path(source, target)) return Outcome::kRefused;
    show_copying(name);
    return copy_on_remote(source, target);
}

}  // namespace

void copy_remote_to_remote() {
    CopyEnds ends;
    if (choose_copy_ends(select_source_remote, select_target_remote, &ends) < 0) return;
    begin_batch();
    for (int index = 0; index < file_count && !link_fell_silent(); ++index) {
        char name[kFileNameSize];
        if (tagged_entry_name(index, name) == 0) {
            const Outcome outcome = copy_one(ends, name);
            if (outcome == Outcome::kRefused || outcome == Outcome::kSilent) {
                if (outcome == Outcome::kSilent) end_batch_after_silence();
                else end_batch();
                show_copy_error(name);
                wait_any_key();
                leave_command_screen();
                return;
            }
        }
        pacing_delay();
    }
    end_batch();
    leave_command_screen();
}
