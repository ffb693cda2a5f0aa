// The directory chosen on the tree screen: "C:" for a root, "C:/DOS" below
// it; after a remote selection a path on the other machine.
#pragma once

constexpr int kSelectedPathSize = 80;

extern char selected_path[kSelectedPathSize];

// The program's state reset: no directory chosen.
void reset_selected_path();
