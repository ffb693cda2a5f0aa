// The local side's transfer window with its running byte count.
#pragma once

// Opens the window with the name and the size text, writes the count line
// ("Rem. has recd.    0 bytes" or "Loc. has recd.    0 bytes") at row 13,
// column 25, and returns the attribute the progress texts use.
int open_transfer_window(const char* name, const char* size, const char* count_line);
