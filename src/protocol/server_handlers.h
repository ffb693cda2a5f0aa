// The request server's handlers, one per link command letter. Each takes
// its own lines from the link and answers; none shows an error.
#pragma once

void serve_batch_begin();
void serve_batch_end();
void serve_make_dir();
void serve_remove_dir();
void serve_erase_file();
void serve_copy_on_remote();
void serve_print_file();
void serve_quit();
// The tree and file list requests; their listings come from files/ through
// listing_hooks.h.
void serve_get_tree();
void serve_list_entries();
void serve_list_files();
void serve_list_files_quiet();
