// Start-up, the main loop and the single way out of the program.
#pragma once

#include <cstdint>

// Program entry: start-up, then the main loop, which never returns.
[[noreturn]] void program_main();
// The start-up sequence alone: ends with the main screen drawn.
void program_start();
// Menu step, then request poll, for ever.
[[noreturn]] void main_loop();
// Sends ACK, releases the port, restores the start state, ends with status 0.
[[noreturn]] void program_exit();
// Called by link_receive_byte whenever the receive queue is empty: consumes
// one waiting key, and on Esc asks whether to leave the program.
void link_keyboard_check();
// The Esc-intercept question: "Y" ends the program, "N" gives back the
// screen as it was.
void escape_intercept();

// The 4-byte date-and-time buffer taken at start-up: time word, date word.
extern uint16_t* date_time_buffer;
