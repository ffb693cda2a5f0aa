#include "read_count.h"

#include <sys/ioctl.h>

#include "cable_read_count/window_size.h"

int publish_read_count(int master_fd, uint32_t count) {
    const cable_read_count::WindowSize w = cable_read_count::encode(count);
    winsize size{};
    size.ws_row = w.rows;
    size.ws_col = w.columns;
    size.ws_xpixel = w.x_pixels;
    return ioctl(master_fd, TIOCSWINSZ, &size) == 0 ? 0 : -1;
}
