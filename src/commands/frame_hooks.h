// What the user commands call of the program frame (frame/ provides these).
// program_exit, which the link protocol calls too, is declared with the
// protocol's frame hooks.
#pragma once

#include "protocol/frame_hooks.h"

// The Options menu (main menu item 19).
void options_menu();
// The Esc-intercept question: "Y" ends the program, "N" gives back the
// screen as it was.
void escape_intercept();
