// What the link protocol reads of the program frame (frame/ provides it:
// the date-and-time buffer taken at start-up).
#pragma once

#include <cstdint>

// The 4-byte date-and-time buffer taken at start-up: time word, date word.
// Null until start-up took it.
extern uint16_t* date_time_buffer;
