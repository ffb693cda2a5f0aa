// A TCP relay on the loopback address between a calling zanthir and a
// listening one, for the end-to-end tests of a link over the network. It
// carries bytes both ways unchanged, counts them, and can cut the
// connection after a given number of bytes towards the listener (a network
// that fails in the middle of a transfer), then refuse callers until the
// test lets them in again.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "support/loopback_port.h"

namespace test {

class TcpRelay {
public:
    ~TcpRelay() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        close_all();
    }

    // Listens on a port of its own; each caller is joined to target_port.
    // 0 or -1.
    int start(uint16_t target_port) {
        target_port_ = target_port;
        port_ = free_loopback_port();
        if (open_listener() != 0) return -1;
        thread_ = std::thread([this] { run(); });
        return 0;
    }

    uint16_t port() const { return port_; }
    // After this many bytes towards the listener (counted over every
    // connection) the connection is cut, once, and callers are refused.
    void cut_after(long bytes) { cut_after_ = bytes; }
    bool was_cut() const { return cut_; }
    void let_callers_in() { refusing_ = false; }
    int connections() const { return connections_; }

private:
    static sockaddr_in loopback(uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        return a;
    }

    int open_listener() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const sockaddr_in a = loopback(port_);
        if (bind(listener_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 1) != 0) {
            close(listener_);
            listener_ = -1;
            return -1;
        }
        return 0;
    }

    void close_fd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }

    void close_all() {
        close_fd(caller_);
        close_fd(target_);
        close_fd(listener_);
    }

    // A caller joined to the listener, or turned away when that end is not
    // there.
    void take_caller() {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        const int target = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in a = loopback(target_port_);
        if (connect(target, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            close(target);
            close(fd);
            return;
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        setsockopt(target, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        caller_ = fd;
        target_ = target;
        ++connections_;
    }

    // Moves what one end has to the other; false when that end has gone.
    bool carry(int from, int to, bool towards_target) {
        char buffer[4096];
        long n = read(from, buffer, sizeof buffer);
        if (n <= 0) return false;
        if (towards_target && cut_after_ > 0 && carried_ + n >= cut_after_) {
            n = cut_after_ - carried_;
            if (n > 0) (void)!write(to, buffer, static_cast<size_t>(n));
            cut_ = true;
            cut_after_ = 0;
            refusing_ = true;
            return false;
        }
        if (towards_target) carried_ += n;
        for (long done = 0; done < n;) {
            const ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
            if (w <= 0) return false;
            done += w;
        }
        return true;
    }

    void run() {
        while (!stopping_) {
            if (refusing_ && listener_ >= 0) close_fd(listener_);
            if (!refusing_ && listener_ < 0) open_listener();
            pollfd p[2];
            int n = 0;
            const bool linked = caller_ >= 0;
            if (linked) {
                p[n++] = pollfd{caller_, POLLIN, 0};
                p[n++] = pollfd{target_, POLLIN, 0};
            } else if (listener_ >= 0) {
                p[n++] = pollfd{listener_, POLLIN, 0};
            }
            if (poll(p, static_cast<nfds_t>(n), 20) <= 0) continue;
            if (!linked) {
                take_caller();
                continue;
            }
            bool up = true;
            if (p[0].revents) up = carry(caller_, target_, true);
            if (up && p[1].revents) up = carry(target_, caller_, false);
            if (!up) {
                close_fd(caller_);
                close_fd(target_);
            }
        }
    }

    uint16_t port_ = 0;
    uint16_t target_port_ = 0;
    int listener_ = -1;
    int caller_ = -1;
    int target_ = -1;
    long carried_ = 0;
    std::atomic<long> cut_after_{0};
    std::atomic<bool> cut_{false};
    std::atomic<bool> refusing_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace test
