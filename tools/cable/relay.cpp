#include "relay.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "pty_termios.h"
#include "read_count.h"

namespace {

int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

Relay::Relay(PtyLink& a, PtyLink& b, int64_t delay_ns, Noise& noise, bool read_count)
    : ends_{&a, &b}, directions_{Direction(delay_ns), Direction(delay_ns)}, noise_(noise), read_count_(read_count) {}

int Relay::run(const volatile sig_atomic_t* stop, const sigset_t* wait_mask, std::string& error) {
    while (!*stop) {
        const int64_t now = now_ns();
        for (int i = 0; i < 2; ++i) {
            hand_on(i, now);
            update_hold(i);
        }
        pollfd fds[2];
        for (int i = 0; i < 2; ++i) {
            fds[i].fd = ends_[i]->master;
            // End i reads what direction 1 - i carries to it.
            fds[i].events = static_cast<short>(POLLIN | (directions_[1 - i].output_size() > 0 ? POLLOUT : 0));
            fds[i].revents = 0;
        }
        const int64_t wake = next_wake(now);
        timespec timeout{};
        if (wake != INT64_MAX) {
            const int64_t wait = std::max<int64_t>(0, wake - now_ns());
            timeout.tv_sec = static_cast<time_t>(wait / 1000000000LL);
            timeout.tv_nsec = static_cast<long>(wait % 1000000000LL);
        }
        const int ready = ppoll(fds, 2, wake == INT64_MAX ? nullptr : &timeout, wait_mask);
        if (ready < 0) {
            if (errno == EINTR) continue;
            error = std::string("poll: ") + std::strerror(errno);
            return -1;
        }
        for (int i = 0; i < 2; ++i) {
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) && read_end(i, error) != 0) return -1;
        }
    }
    return 0;
}

// Bytes whose wire time and delay are over arrive, judged against the
// receiving end's speed now, and are written to it as far as it takes them.
void Relay::hand_on(int index, int64_t now) {
    Direction& d = directions_[index];
    PtyLink& receiver = *ends_[1 - index];
    if (d.next_arrival_ns() <= now) d.arrive(now, terminal_speed(receiver.slave), noise_);
    while (d.output_size() > 0) {
        const ssize_t n = write(receiver.master, d.output(), d.output_size());
        if (n > 0) {
            d.written(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // full for now (poll waits for room), or gone (its read says so)
    }
}

void Relay::update_hold(int index) {
    const size_t waiting = directions_[index].waiting();
    PtyLink& sender = *ends_[index];
    if (!held_[index] && waiting > kHoldAbove) {
        held_[index] = hold_output(sender.slave, true) == 0;
    } else if (held_[index] && waiting <= kReleaseAt) {
        hold_output(sender.slave, false);
        held_[index] = false;
    }
}

// Everything the end has sent so far, tagged with its speed at this moment.
// The kernel hands it over at most one terminal buffer (4 KiB) per read.
// Once all of it is tagged, the end is told how much has been read.
int Relay::read_end(int index, std::string& error) {
    PtyLink& end = *ends_[index];
    uint8_t buffer[4096];
    const uint32_t published = read_counts_[index];
    for (;;) {
        const ssize_t n = read(end.master, buffer, sizeof buffer);
        if (n > 0) {
            directions_[index].take(buffer, static_cast<size_t>(n), now_ns(), terminal_speed(end.slave));
            read_counts_[index] += static_cast<uint32_t>(n);
            update_hold(index);  // at once: a fast writer fills the kernel's buffers meanwhile
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (read_count_ && read_counts_[index] != published) publish_read_count(end.master, read_counts_[index]);
            return 0;
        }
        error = end.path + ": the pseudo-terminal was closed";
        return -1;
    }
}

// The next moment a byte is due. While several are on the wire, bytes that
// fall due close together are handed on in one go; the last one on its time.
int64_t Relay::next_wake(int64_t now) const {
    int64_t wake = INT64_MAX;
    for (const Direction& d : directions_) {
        const int64_t next = d.next_arrival_ns();
        if (next == INT64_MAX) continue;
        const int64_t batched = std::min(std::max(next, now + kBatchNs), d.last_arrival_ns());
        wake = std::min(wake, batched);
    }
    return wake;
}
