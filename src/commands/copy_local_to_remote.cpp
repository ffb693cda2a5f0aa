// Copy, Local to Remote: the tagged files of a local directory stored in a
// directory of the other machine, one put-file request each inside one
// batch.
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

// A file that does not reach the other machine whole is reported and the
// walk goes on; a path too long to build is reported the same way.
void put_one(const CopyEnds& ends, const char* name) {
    char source[kBuiltPathSize];
    char target[kBuiltPathSize];
    if (build_path(source, ends.source, '/', name) < 0 || build_path(target, ends.target, '/', name) < 0) {
        show_not_received_correctly(name);
        return;
    }
    if (!request_put_file(source, target).done()) show_not_received_correctly(target);
}

}  // namespace

void copy_local_to_remote() {
    CopyEnds ends;
    if (choose_copy_ends(select_source_local, select_target_remote, &ends) < 0) return;
    request_batch_begin();
    for (int index = 0; index < file_count && !link_fell_silent(); ++index) {
        char name[kFileNameSize];
        if (tagged_entry_name(index, name) == 0) put_one(ends, name);
        pacing_delay();
    }
    request_batch_end();
    leave_command_screen();
}
