// What the request server calls of the user commands (commands/ provides
// it: the print handler prints the named file as the local print command
// does).
#pragma once

// Every byte of the file to the printer, then a form feed. -1 (and nothing
// printed) when the file does not open.
int print_local_file(const char* path);
