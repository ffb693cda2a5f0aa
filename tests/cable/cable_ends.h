// The two ends of a test cable as plain raw terminals, for tests that drive
// the cable directly.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/serial_termios2.h"

namespace cable_test {

using Bytes = std::vector<uint8_t>;

// Opens the end raw at a speed; -1 on failure.
inline int open_end(const std::string& path, uint32_t speed, bool nonblocking = false) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | (nonblocking ? O_NONBLOCK : 0));
    if (fd < 0) return -1;
    host::LineFormat format;
    format.bits_per_second = speed;
    if (host::set_raw_line(fd, format) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline bool write_all(int fd, const Bytes& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads until count bytes came or nothing came for quiet_ms.
inline Bytes read_bytes(int fd, size_t count, int quiet_ms = 3000) {
    Bytes got;
    uint8_t buf[4096];
    while (got.size() < count) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, quiet_ms) <= 0) break;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.insert(got.end(), buf, buf + n);
    }
    return got;
}

// Bytes 0..255 over and over, from a start value.
inline Bytes pattern(size_t count, uint8_t start = 0) {
    Bytes b(count);
    for (size_t i = 0; i < count; ++i) b[i] = static_cast<uint8_t>(start + i * 7);
    return b;
}

}  // namespace cable_test
