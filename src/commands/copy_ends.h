// What the four copy commands share: the two directories they copy between,
// and the test that keeps a copy off its own source.
#pragma once

#include "files/selected_path.h"

struct CopyEnds {
    char source[kSelectedPathSize];
    char target[kSelectedPathSize];
};

// The source selection, then the target selection, each directory kept as
// soon as it is chosen (the next choice overwrites selected_path). -1, with
// the command screen left, when the operator gave either up.
int choose_copy_ends(int (*select_source)(), int (*select_target)(), CopyEnds* ends);

// Whether two paths of one machine name the same file: letters in either
// case, "/" or "\" between the parts.
bool same_file_path(const char* a, const char* b);

// Waits for any key after a message that does not wait itself.
void wait_any_key();
