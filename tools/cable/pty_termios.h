// Line settings of the cable's pseudo-terminals, through the kernel's
// termios2 (exact speeds). Kept apart from <termios.h>, which clashes with it.
#pragma once

#include <cstdint>

// Raw mode at a speed, as an unopened serial port would be. 0 or -1.
int make_raw(int fd, uint32_t bits_per_second);
// The output speed of the terminal in bit/s, or -1.
int64_t terminal_speed(int fd);
// Stops (hold) or restarts the output of the terminal behind fd, so that its
// writers block. 0 or -1.
int hold_output(int fd, bool hold);
