// Copy, Remote to Local: the tagged files of a directory of the other
// machine fetched into a local directory, one CMD_GET_FILE each inside one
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

// The request for the remote file: true when the other machine took the
// path. Otherwise the batch is closed (at most 180 ticks awaited when the
// other machine answered nothing that belongs here) before the message.
bool request_file(const char* remote_path, const char* name) {
    link_send_text(CMD_GET_FILE);
    link_receive_byte();
    link_send_line(remote_path);
    const int answer = link_wait_control();
    if (answer == ACK) return true;
    if (answer == NAK) end_batch();
    else end_batch_after_silence();
    show_remote_cant_find(name);
    return false;
}

// One file: false when the command ends (the batch then already closed).
// A path too long to build is reported as the file it names would be (a
// remote file not found, a local target that cannot be made) and skipped.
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
    if (!request_file(remote_path, name)) return false;
    char echo[kLineBufferSize];
    link_receive_line(echo);
    fetch_file(local_path, name);
    // The trailer line follows at once; none means the other machine has
    // gone silent, so there is no next file to ask for.
    if (link_fell_silent() || link_skip_line(kControlWaitTicks) < 0) {
        end_batch_after_silence();
        return false;
    }
    return true;
}

}  // namespace

void copy_remote_to_local() {
    CopyEnds ends;
    if (choose_copy_ends(select_source_remote, select_target_local, &ends) < 0) return;
    begin_batch();
    bool going_on = true;
    for (int index = 0; going_on && index < file_count; ++index) {
        char name[kFileNameSize];
        if (tagged_entry_name(index, name) == 0) going_on = fetch_one(ends, name);
        pacing_delay();
    }
    if (going_on) end_batch();
    leave_command_screen();
}
