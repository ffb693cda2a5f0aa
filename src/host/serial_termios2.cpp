/*
 * Programs a terminal for raw traffic at an arbitrary bit rate through the kernel's termios2
 * ioctls, and reads the output rate back.
 */
#include "host/serial_termios2.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace host {

namespace {

tcflag_t size_flag(int data_bits) {
    switch (data_bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

tcflag_t parity_flags(char parity) {
    switch (parity) {
    case 'O': return PARENB | PARODD;
    case 'E': return PARENB;
    // CMSPAR makes the parity bit constant: 1 with PARODD (mark), 0 without it (space).
    case 'M': return PARENB | PARODD | CMSPAR;
    case 'S': return PARENB | CMSPAR;
    default: return 0;
    }
}

}  // namespace

int set_raw_line(int fd, const LineFormat& format) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return -1;
    t.c_iflag = IGNBRK;  // a break is no byte; parity errors pass as data
    t.c_oflag = 0;
    t.c_lflag = 0;
    // BOTHER makes the kernel take the rate from c_ospeed, and its copy shifted by IBSHIFT does
    // the same for c_ispeed.
    t.c_cflag = CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT) | size_flag(format.data_bits) |
                parity_flags(format.parity) | (format.stop_bits == 2 ? CSTOPB : 0);
    // A blocking read returns as soon as one byte is there, with no timer.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    t.c_ispeed = format.bits_per_second;
    t.c_ospeed = format.bits_per_second;
    return ioctl(fd, TCSETS2, &t) == 0 ? 0 : -1;
}

int64_t line_speed(int fd) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return -1;
    return t.c_ospeed;
}

}  // namespace host
