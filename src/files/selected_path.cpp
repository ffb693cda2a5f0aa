// The directory chosen on the tree screen, shared by the selections and
// the commands.
#include "files/selected_path.h"

char selected_path[kSelectedPathSize];

void reset_selected_path() { selected_path[0] = '\0'; }
