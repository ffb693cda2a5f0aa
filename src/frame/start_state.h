// What start-up records so that the exit can put it back.
#pragma once

// Drive letter, ":\" and that drive's current directory (at most 63
// characters as the DOS service reports it), NUL-terminated.
constexpr int kStartDirectorySize = 3 + 64 + 1;
extern char start_directory[kStartDirectorySize];

// No start directory recorded. The date-and-time buffer stays: it is taken
// once for the run.
void reset_start_state();
