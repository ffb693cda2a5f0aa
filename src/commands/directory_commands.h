// Viewing, making and removing directories on either machine (items 9 to 14).
#pragma once

void directory_local();
void directory_remote();
void make_dir_local();
void make_dir_remote();
void remove_dir_local();
void remove_dir_remote();
// The local side of the tree request's drive exchange and the tree
// listing: 0 when the remote tree is in the table, -1 when the command is
// to end (the screen is back at the main menu).
int fetch_remote_tree(const char* drive_title);
