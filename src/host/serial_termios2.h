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

// How setting a device's line went, step by step: its settings read, the
// raw line at the format applied, the settings read back to see what the
// driver took. The first step that failed, and why.
struct LineSetting {
    enum class Step { kDone, kRead, kApply, kReadBack, kTaken };
    Step failed = Step::kDone;
    int error = 0;     // the errno of a failed kRead, kApply or kReadBack
    LineFormat taken;  // kTaken: the format the driver kept instead
};

// set_raw_line, then a read back: a driver that keeps another speed (more
// than a UART tolerates away from the one asked) or another frame refused it.
LineSetting set_raw_line_checked(int fd, const LineFormat& format);

// Whether a line at `taken` carries bytes for one at `asked`: the same
// frame, the speed within 2%.
bool format_taken(const LineFormat& asked, const LineFormat& taken);

// "28800 bit/s 8N1".
void format_text(const LineFormat& format, char* text, int size);

// What went wrong, for a person: "cannot set 28800 bit/s 8N1 (applying:
// Invalid argument)", "cannot set 28800 bit/s 8N1 (read back: the driver
// took 38400 bit/s 8N1)"; "" when nothing did. NUL-terminated, cut to size.
void line_setting_text(const LineFormat& asked, const LineSetting& setting, char* text, int size);

}  // namespace host
