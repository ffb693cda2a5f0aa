// What the request server calls of the files subsystem above it for the
// tree and list requests; files/ provides these routines.
#pragma once

// The tree table of a drive ("C:") with its display lines.
void scan_tree(const char* drive_name);
void build_tree_lines();
// The file list from a search; the new count.
int scan_all_entries(const char* directory, const char* pattern);
int scan_plain_files(const char* directory, const char* pattern);
// The listings: 0 when sent, -1 when the requester fell silent inside one.
int send_tree_listing();
int send_file_listing();
// True when the drive of the letter ('A'..'Z') is ready.
bool drive_ready(char letter);
