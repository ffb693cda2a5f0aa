// Choosing where to act: a drive (with its readiness test), a directory in
// its tree and tagged files in its file list, on this machine or through
// link commands on the other one. Every failure returns -1 with its message
// already shown; the caller then goes back to the main menu.
#pragma once

#include "files/selected_path.h"

// True when the drive of the letter ('A'..'Z') answers the verify test:
// twice as a floppy, then, from C: on, twice as hard disk (letter - 'C') | 0x80.
bool drive_ready(char letter);
// The drive window with the current drive proposed: the chosen letter
// 'A'..'Z', or 27 for Esc. Enter takes the current drive untested; a typed
// letter is tested at once ("Drive Not Ready" then gives 27, with the main
// menu back).
int prompt_local_drive(const char* drive_title);
// The same window with the other machine's current drive proposed and no
// test: the letter, or 27.
int prompt_remote_drive(char current_letter, const char* drive_title);
// 0, or -1 for cancel: the drive prompt, then the scan of that drive's tree.
int choose_local_drive(const char* drive_title);
// The drive exchange of the tree request, then the tree listing into the
// tree table: 0, or -1 (Esc at the prompt, no answer within 55 ticks, the
// drive not ready there, or the listing broken off).
int receive_remote_tree(const char* drive_title);

// Selection results: the chosen tree index (0 = root, selected_path then
// shortened to the drive name), or -1.
int choose_local_directory(const char* drive_title, const char* tree_title);
int choose_remote_directory(const char* drive_title, const char* tree_title);
int choose_local_files(const char* drive_title, const char* tree_title, const char* list_title);
int choose_remote_files(const char* drive_title, const char* tree_title, const char* list_title);
// The tree pick with the title; a root choice (index 0) leaves only the
// drive name ("D:") in selected_path. The index, or -1 for Esc.
int pick_directory(const char* tree_title);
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
