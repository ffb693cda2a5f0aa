// The other machine's paths as the one-shot commands take them: a drive
// name and "/"-separated parts ("C:/DOCS/A.TXT", "\" taken as "/"), the
// last part of a file argument possibly a pattern with * and ?.
#pragma once

#include "protocol/link_commands.h"

struct RemoteSearch {
    char directory[kLineBufferSize];  // "C:" or "C:/DOCS": what each listed entry carries
    char pattern[kLineBufferSize];    // "C:/DOCS/*.TXT"
};

// A directory and the pattern of its entries to list (ls; "*.*" when none).
// -1 when it is not a drive's path or does not fit a link line.
int directory_search(const char* directory, const char* pattern, RemoteSearch* search);
// A file argument (a name or a pattern as its last part): -1 as above.
int file_search(const char* path, RemoteSearch* search);
// directory "/" name into out (kLineBufferSize); -1 (nothing written) when
// the path would be longer than 79 characters.
int join_remote_path(const char* directory, const char* name, char* out);
