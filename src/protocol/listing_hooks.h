// What the request server calls of the files subsystem above it for the
// tree and list requests; files/ provides these routines.
#pragma once

void scan_tree(const char* drive_name);
void build_tree_lines();
int send_tree_listing();
int scan_all_entries(const char* directory, const char* pattern);
int scan_plain_files(const char* directory, const char* pattern);
int send_file_listing();
bool drive_ready(char letter);
