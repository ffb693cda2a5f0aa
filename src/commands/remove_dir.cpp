// Remove Dir - Local and Remove Dir - Remote: the directory chosen on the
// tree screen is removed (the disk refuses one that is not empty, a
// drive's root and the current directory).
#include "commands/directory_commands.h"
#include "files/selection.h"
#include "pc/pc.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

void remove_dir_local() {
    if (choose_local_drive(" Remove DIR - Local Drive ") == 0 &&
        pick_directory(" R E M O V E   D I R  -  Local Directory Tree ") >= 0) {
        show_removing_directory(selected_path);
        if (pc::dos_remove_directory(selected_path) < 0) show_unable_to_remove_dir();
    }
    leave_command_screen();
}

void remove_dir_remote() {
    if (select_remove_dir_remote() >= 0) {
        show_removing_directory(selected_path);
        if (!request_remove_dir(selected_path).done()) show_unable_to_remove_dir();
    }
    leave_command_screen();
}
