// The request server's handlers, one per link command letter, in one file
// per group. Each takes its own lines from the link and answers; none shows
// an error. Each returns 0 when the request was served (or refused), -1
// when it was abandoned because the requester fell silent inside it: the
// handler has then closed and, if it was being received, removed any file
// it opened, and the dispatcher takes the screen back.
#pragma once

// serve_batch.cpp: the batch window and the quit request.
int serve_batch_begin();
int serve_batch_end();
int serve_quit();
// serve_dirs.cpp
int serve_make_dir();
int serve_remove_dir();
// serve_erase.cpp
int serve_erase_file();
// serve_copy_print.cpp: work on this machine's own disks and printer.
int serve_copy_on_remote();
int serve_print_file();
// serve_put_file.cpp, serve_get_file.cpp: file contents to and from here.
int serve_put_file();
int serve_get_file();
// serve_print_data.cpp: printing across the link.
int serve_print_data();
int serve_get_print_data();
// serve_tree.cpp, serve_file_lists.cpp: the tree and file list requests;
// their listings come from files/ through listing_hooks.h.
int serve_get_tree();
int serve_list_entries();
int serve_list_files();
int serve_list_files_quiet();
