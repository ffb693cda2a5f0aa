// The start the remote directory, erase and locate commands share: the
// other machine's drive and its tree.
#include "commands/directory_commands.h"
#include "files/selection.h"
#include "screen/levels.h"

int fetch_remote_tree(const char* drive_title) {
    if (receive_remote_tree(drive_title) == 0) return 0;
    leave_command_screen();
    return -1;
}
