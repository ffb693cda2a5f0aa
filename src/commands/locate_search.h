// What the two locate commands share: the name entry and the pages of
// matches, directory by directory in tree order.
#pragma once

#include "commands/name_entry.h"

struct LocatePage {
    int row = 0;    // the next match's place on the page, 0..20
    int found = 0;  // matches so far
};

// The name to look for ("Locate File Name"): 0, or -1 for Esc.
int enter_locate_name(char* name);
// Leaves tree entry t's path in selected_path (the drive name alone for
// the root) and the pattern for name in that directory in pattern
// (kSearchPatternSize): 0, or -1 when the pattern would not fit, and the
// directory is passed over.
int locate_pattern(int t, const char* name, char* pattern);
// Shows every entry of the file list as a match in selected_path, pausing
// after each page of 21: 0, or -1 for Esc at a pause.
int show_matches(const char* name, LocatePage* page);
// "Can't Find - File Name:" when nothing matched, then the end line and its
// key.
void finish_locate(const char* name, const LocatePage& page);
