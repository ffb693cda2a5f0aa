// What the link protocol calls of the program frame (frame/ provides these:
// the way out of the program and the date-and-time buffer taken at
// start-up).
#pragma once

#include <cstdint>

// Sends ACK, releases the port, restores the start state, ends with status 0.
[[noreturn]] void program_exit();

// The 4-byte date-and-time buffer taken at start-up: time word, date word.
// Null until start-up took it.
extern uint16_t* date_time_buffer;
