// What the user commands call of the program frame (frame/ provides these).
#pragma once

// Sends ACK, releases the port, restores the start state, ends with status 0.
[[noreturn]] void program_exit();
// The Options menu (main menu item 19).
void options_menu();
// The Esc-intercept question: "Y" ends the program, "N" gives back the
// screen as it was.
void escape_intercept();
