// Every exchange that moves a path and then a file's content over the link,
// and the copy of a file on one machine.
#pragma once

int put_file(const char* source_path, const char* target_path);
void fetch_file(const char* target_path, const char* name);
void send_print_data(const char* source_path);
int copy_local_file(const char* target_path, const char* source_path);

void serve_put_file();
void serve_get_file();
void serve_print_data();
void serve_get_print_data();
