/*
 * Sets and reads a terminal's line settings and flow through direct ioctl calls.
 */
#include "pty_termios.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

int make_raw(int fd, uint32_t bits_per_second) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return -1;
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    // BOTHER makes the kernel take the speeds from c_ispeed and c_ospeed as plain numbers; the
    // shifted copy does so for input.
    t.c_cflag = CS8 | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    t.c_ispeed = bits_per_second;
    t.c_ospeed = bits_per_second;
    return ioctl(fd, TCSETS2, &t) == 0 ? 0 : -1;
}

int64_t terminal_speed(int fd) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return -1;
    return t.c_ospeed;
}

int hold_output(int fd, bool hold) {
    return ioctl(fd, TCXONC, hold ? TCOOFF : TCOON) == 0 ? 0 : -1;
}
