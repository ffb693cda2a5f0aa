// The request server's handlers, the serving halves of the link commands,
// each beside its requesting half in protocol/<exchange>.cpp. Each takes its
// own lines from the link and answers; none shows an error. Each returns 0
// when the request was served (or refused), -1 when it was abandoned
// because the requester fell silent inside it: the handler has then closed
// and, if it was being received, removed any file it opened, and the
// dispatcher takes the screen back.
//
// The handlers without arguments are in the letter table from the start;
// those that need a higher folder's work take it as an argument, and that
// folder puts them in the table (register_request_handler).
#pragma once

// batch.cpp: the busy window from the first to the last command of a batch.
int serve_batch_begin();
int serve_batch_end();
// quit.cpp: leave_program sends the ACK the requester awaits and ends.
int serve_quit(void (*leave_program)());
// directories.cpp
int serve_make_dir();
int serve_remove_dir();
// erase_file.cpp
int serve_erase_file();
// copy_on_remote.cpp: a copy between two of this machine's paths.
int serve_copy_on_remote();
// print_file.cpp: print puts one of this machine's files on its printer
// (nothing when it does not open).
int serve_print_file(int (*print)(const char* path));
// put_file.cpp, get_file.cpp: file contents to and from here. The checked
// forms are the same exchanges with a checked stream for the content.
int serve_put_file();
int serve_put_file_checked();
// put_files.cpp: a train of files (protocol/train.h) from another Zanthir.
int serve_put_files_checked();
// get_files.cpp: asked-for files sent to another Zanthir as a train.
int serve_get_files_checked();
int serve_get_file();
int serve_get_file_checked();
// print_data.cpp, get_print_data.cpp: printing across the link.
int serve_print_data();
int serve_print_data_checked();
int serve_get_print_data();
int serve_get_print_data_checked();
// peer_probe.cpp: another Zanthir's probe answered.
int serve_probe();

// get_tree.cpp, file_lists.cpp: the tree and file list requests, with what
// they need of the tables of the folder that keeps them.
struct TreeSource {
    bool (*drive_ready)(char letter);          // 'A'..'Z'
    void (*scan)(const char* drive_name);      // the tree of "C:" with its lines
    int (*send_listing)();                     // 0, or -1: the requester fell silent
};
struct ListSource {
    int (*scan)(const char* directory, const char* pattern);  // the new count
    int (*send_listing)();
};
int serve_get_tree(const TreeSource& source);
int serve_list_entries(const ListSource& every_entry);
int serve_list_files(const ListSource& plain_files);
int serve_list_files_quiet(const ListSource& plain_files);
