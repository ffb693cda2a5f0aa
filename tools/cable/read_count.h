// How far the cable has read what an end sent, published where the program
// on that end can see it: the end's window size, which the cable sets on its
// side of the pseudo-terminal. ws_row and ws_col hold the count of bytes
// read (high and low 16 bits, wrapping), ws_xpixel holds kReadCountMark to
// say the numbers are the cable's. A writer about to change its line speed
// waits until the count covers what it wrote: the cable takes each byte at
// the speed the line has when it reads it, so none is then taken at the new
// speed. (The serial line backend reads it in src/host/cable_read_count.)
#pragma once

#include <cstdint>

#include "wire/read_count_mark.h"

// 0 or -1.
int publish_read_count(int master_fd, uint32_t count);
