// Printing one file of this machine: the local print commands' work, and
// the print-file request the other machine sends (commands/ registers it).
#pragma once

// Every byte of the file to the printer, then a form feed. -1 (and nothing
// printed) when the file does not open.
int print_local_file(const char* path);

// Puts the print-file request's handler in the request server's table.
void register_command_handlers();
