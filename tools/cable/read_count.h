// How far the cable has read what an end sent, published where the program
// on that end can see it: the end's window size, which the cable sets on its
// side of the pseudo-terminal (the encoding: cable_read_count/window_size.h).
// A writer about to change its line speed waits until the count covers what
// it wrote: the cable takes each byte at the speed the line has when it
// reads it, so none is then taken at the new speed.
#pragma once

#include <cstdint>

// 0 or -1.
int publish_read_count(int master_fd, uint32_t count);
