// Exact line speeds on a terminal device. Kept apart from <termios.h>: the
// kernel's termios2 (any speed, not only the B-constants) clashes with it.
#pragma once

#include <cstdint>

namespace host {

// The frame of a character on the line, as the UART's line control sets it.
struct LineFormat {
    uint32_t bits_per_second = 9600;
    int data_bits = 8;    // 5..8
    int stop_bits = 1;    // 1 or 2
    char parity = 'N';    // N, O, E, M (mark), S (space)
};

// Raw mode: no echo, no line editing, no character translation, no flow
// control, modem lines ignored; the format's speed exactly. 0 or -1.
int set_raw_line(int fd, const LineFormat& format);
// The device's output speed in bit/s, or -1.
int64_t line_speed(int fd);

}  // namespace host
