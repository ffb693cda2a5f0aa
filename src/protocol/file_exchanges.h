// Every exchange that moves a path and then a file's content over the link,
// and the copy of a file on one machine.
#pragma once

// The name line that put_file reads back and the size line that fetch_file
// reads hold 29 characters and a NUL.
constexpr int kNameLineSize = 30;

// -1 when the source does not open, the remote refuses the target or does
// not answer, or the stream was given up (the remote's incomplete copy is
// then erased).
int put_file(const char* source_path, const char* target_path);
// Shows its own messages: the target that cannot be created, the file the
// remote cannot find, a stream given up (nothing of it kept, an older
// target as it was). The file takes the target's place only when whole.
void fetch_file(const char* target_path, const char* name);
void send_print_data(const char* source_path);
// -1 when the copy is not whole; an older target then stays as it was.
int copy_local_file(const char* target_path, const char* source_path);
