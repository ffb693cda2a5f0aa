/*
 * Rebuilds the count from the window size: row 1 and column 2 give 65538. Failure leaves count
 * untouched.
 */
#include "host/cable_read_count.h"

#include <sys/ioctl.h>

#include "wire/read_count_mark.h"

namespace host {

int cable_read_count(int fd, uint32_t* count) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_xpixel != kReadCountMark) return -1;
    *count = static_cast<uint32_t>(size.ws_row) << 16 | size.ws_col;
    return 0;
}

}  // namespace host
