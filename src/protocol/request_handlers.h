// The request server's handlers, one per link command letter, in one file
// per group. Each takes its own lines from the link and answers; none shows
// an error.
#pragma once

// serve_batch.cpp: the batch window and the quit request.
void serve_batch_begin();
void serve_batch_end();
void serve_quit();
// serve_dirs.cpp
void serve_make_dir();
void serve_remove_dir();
// serve_erase.cpp
void serve_erase_file();
// serve_copy_print.cpp: work on this machine's own disks and printer.
void serve_copy_on_remote();
void serve_print_file();
// serve_put_file.cpp, serve_get_file.cpp: file contents to and from here.
void serve_put_file();
void serve_get_file();
// serve_print_data.cpp: printing across the link.
void serve_print_data();
void serve_get_print_data();
// serve_tree.cpp, serve_file_lists.cpp: the tree and file list requests;
// their listings come from files/ through listing_hooks.h.
void serve_get_tree();
void serve_list_entries();
void serve_list_files();
void serve_list_files_quiet();
