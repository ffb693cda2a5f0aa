/*
 * Packs a byte count into a window size: 70000 becomes ws_row 1 and ws_col 4464.
 */
#include "read_count.h"

#include <sys/ioctl.h>

int publish_read_count(int master_fd, uint32_t count) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(count >> 16);
    size.ws_col = static_cast<unsigned short>(count & 0xFFFF);
    size.ws_xpixel = kReadCountMark;
    return ioctl(master_fd, TIOCSWINSZ, &size) == 0 ? 0 : -1;
}
