// Start-up, the main loop and the single way out of the program.
#pragma once

// The routines of the frame that lower folders call are declared in their
// hook headers: program_exit, escape_intercept and options_menu (commands),
// link_keyboard_check (link).
#include "commands/frame_hooks.h"
#include "link/keyboard_hook.h"

// Program entry: start-up, then the main loop, which never returns.
[[noreturn]] void program_main();
// The start-up sequence alone: ends with the main screen drawn.
void program_start();
// Menu step, then request poll, for ever.
[[noreturn]] void main_loop();
