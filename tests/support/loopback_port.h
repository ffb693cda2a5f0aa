// A TCP port on the loopback address for tests and benchmarks that listen
// or call, and the calling side of a connection to it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace test {

// A loopback port nobody listens on (the kernel's choice, given back).
inline uint16_t free_loopback_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return ntohs(a.sin_port);
}

// This side of a connection to a program listening on a loopback port:
// writes go out in one call, reads come byte by byte from what each read
// brought.
class LoopbackConnection {
public:
    ~LoopbackConnection() {
        if (fd_ >= 0) close(fd_);
    }

    // Calls the port until it answers (the program may still be starting).
    bool open(uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(port);
            if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                const int one = 1;
                setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                return true;
            }
            close(fd_);
            fd_ = -1;
            usleep(20000);
        }
        return false;
    }

    // The bytes in one write.
    bool write(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // The next byte, or -1 after timeout_ms without one.
    int read_byte(int timeout_ms) {
        if (at_ == held_.size()) {
            held_.clear();
            at_ = 0;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, timeout_ms) <= 0) return -1;
            char buffer[4096];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return -1;
            held_.assign(buffer, static_cast<size_t>(n));
        }
        return static_cast<uint8_t>(held_[at_++]);
    }

    // Up to count bytes, as many as came within timeout_ms in all.
    std::string read_bytes(size_t count, int timeout_ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        std::string got;
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            const int b = read_byte(static_cast<int>(std::max<int64_t>(left.count(), 0)));
            if (b < 0) break;
            got += static_cast<char>(b);
        }
        return got;
    }

    // A link line: the text up to CR, then the byte after it dropped. ""
    // with ok false when the line stopped coming.
    std::string read_line(bool& ok, int timeout_ms = 10000) {
        std::string text;
        for (;;) {
            const int b = read_byte(timeout_ms);
            if (b < 0) {
                ok = false;
                return text;
            }
            if (b == '\r') break;
            text += static_cast<char>(b);
        }
        ok = read_byte(timeout_ms) >= 0;
        return text;
    }

private:
    int fd_ = -1;
    std::string held_;
    size_t at_ = 0;
};

}  // namespace test
