// Choosing where to act: a drive (with its readiness test), a directory in
// its tree and tagged files in its file list, on this machine or through
// link commands on the other one.
#pragma once

#include "files/selected_path.h"

// True when the drive of the letter answers the verify test.
bool drive_ready(char letter);
// The chosen letter 'A'..'Z', or 27 for Esc.
int prompt_local_drive(const char* drive_title);
int prompt_remote_drive(char current_letter, const char* drive_title);
// 0, or -1 for cancel: the drive prompt, then the scan of that drive's tree.
int choose_local_drive(const char* drive_title);

// Selection results: the chosen tree index (0 = root), or -1.
int choose_local_directory(const char* drive_title, const char* tree_title);
int choose_remote_directory(const char* drive_title, const char* tree_title);
int choose_local_files(const char* drive_title, const char* tree_title, const char* list_title);
int choose_remote_files(const char* drive_title, const char* tree_title, const char* list_title);
// Draws the pick list screen and runs the pick list: the index of the first
// tagged entry, or -1 (no files, Esc, or D with nothing tagged).
int pick_tagged_files(const char* list_title);

// The entry points, each with its titles.
int select_target_local();
int select_make_dir_local();
int select_target_remote();
int select_make_dir_remote();
int select_remove_dir_remote();
int select_source_local();
int select_print_local();
int select_source_remote();
int select_print_remote();
