// Screen levels: the operating system's screen, the main menu, the command
// screen and one overlay, as display pages or as copies of display memory.
#pragma once

void enter_program_screen();
void leave_program_screen();
void enter_command_screen();
void leave_command_screen();
void push_overlay();
void pop_overlay();
// True from enter_command_screen to leave_command_screen: the main menu is
// not what the screen shows (a batch's busy window stays up between the
// requests of the batch).
bool command_screen_entered();
// On the program screen, as after start-up.
void reset_screen_levels();
