// The start every print command shares.
#pragma once

// The selection, then "- Make Printer Ready -" and a key: true to go on,
// false when the operator gave the selection up.
bool start_printing(int (*select)());
