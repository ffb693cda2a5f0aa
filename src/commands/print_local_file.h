// Printing one of this machine's files on its own printer.
#pragma once

// Every byte of the file to the printer, then a form feed. -1 (and nothing
// printed) when the file does not open.
int print_local_file(const char* path);
