#include "host/cable_read_count.h"

#include <sys/ioctl.h>

namespace host {

namespace {

// The cable's mark in ws_xpixel ("ZC").
constexpr unsigned short kReadCountMark = 0x5A43;

}  // namespace

int cable_read_count(int fd, uint32_t* count) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_xpixel != kReadCountMark) return -1;
    *count = static_cast<uint32_t>(size.ws_row) << 16 | size.ws_col;
    return 0;
}

}  // namespace host
