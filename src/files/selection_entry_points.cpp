// The selections the commands call, each with its drive window, tree and
// list titles.
#include "files/selection.h"

// Binds the window titles of each command to one of four shared choosers: a directory or tagged
// files, on this machine or the other one. The chooser's result comes back unchanged, a tree index
// or -1. What was chosen stays in shared state, the path in selected_path and the tags in the file
// list, so the next selection overwrites it.
int select_target_local() {
    return choose_local_directory(" TARGET - Local Drive ", " T A R G E T  -  Local Directory Tree ");
}

int select_make_dir_local() {
    return choose_local_directory(" Make DIR - Local Drive ", " M A K E   D I R  -  Local Directory Tree ");
}

int select_target_remote() {
    return choose_remote_directory(" TARGET - Remote Drive ", " T A R G E T  -  Remote Directory Tree ");
}

int select_make_dir_remote() {
    return choose_remote_directory(" Make DIR - Remote Drive ", " M A K E   D I R  -  Remote Directory Tree ");
}

int select_remove_dir_remote() {
    return choose_remote_directory(" Remove DIR - Remote Drive ",
                                   " R E M O V E   D I R  -  Remote Directory Tree ");
}

// The index returned is the directory's, not a file's. 0 is a valid choice, the root, so only a
// negative value means that nothing was selected.
int select_source_local() {
    return choose_local_files(" SOURCE - Local Drive ", " S O U R C E  -  Local Directory Tree ",
                              " S O U R C E  -  Local File Directory ");
}

int select_print_local() {
    return choose_local_files(" Print File - Local Drive ", " P R I N T  F I L E  -  Local Directory Tree ",
                              " P R I N T  F I L E  -  Local File Directory ");
}

int select_source_remote() {
    return choose_remote_files(" SOURCE - Remote Drive ", " S O U R C E  -  Remote Directory Tree ",
                               " S O U R C E  -  Remote File Directory ");
}

int select_print_remote() {
    return choose_remote_files(" Print File - Remote Drive ", " P R I N T  F I L E  -  Remote Directory Tree ",
                               " P R I N T  F I L E  -  Remote File Directory ");
}
