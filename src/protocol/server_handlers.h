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
