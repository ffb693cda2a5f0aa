#include "host/line_writer.h"

#include <poll.h>

#include <cerrno>

#include "host/monotonic.h"

namespace host {

namespace {

// A byte written while the wire is still busy for longer than this with
// bytes the host already has is held and sent with the next ones, at most
// this much wire time together: each byte leaves at the same moment as it
// would have, and the writer makes one write where it made dozens.
constexpr int64_t kHoldWhileBusyNs = 4000000;
constexpr int64_t kHeldWireNs = 8000000;
// A writer held back longer than this (plus the time 8 KiB take at the line
// speed) is stuck: the bytes are dropped instead of hanging the program.
constexpr int64_t kStallLimitNs = 5000000000LL;
constexpr int64_t kStallBytes = 8192;

int frame_bits(const LineFormat& f) {
    return 1 + f.data_bits + (f.parity == 'N' ? 0 : 1) + f.stop_bits;
}

}  // namespace

int64_t frame_ns(const LineFormat& format) {
    return frame_bits(format) * 1000000000LL / format.bits_per_second;
}

void LineWriter::start(int fd) {
    fd_ = fd;
    held_count_ = 0;
    busy_until_ns_ = 0;
    written_until_ns_ = 0;
}

void LineWriter::stop() {
    fd_ = -1;
    held_count_ = 0;
}

void LineWriter::set_frame(const LineFormat& format) {
    frame_ns_ = frame_ns(format);
}

LineWriter::Result LineWriter::write(uint8_t byte) {
    if (fd_ < 0) return Result::kDone;
    const int64_t now = monotonic_ns();
    held_[held_count_++] = byte;
    // Each byte takes its frame's bit times on the wire, after those before it.
    busy_until_ns_ = (busy_until_ns_ > now ? busy_until_ns_ : now) + frame_ns_;
    const bool batch_full = held_count_ == kHeldSize || held_count_ * frame_ns_ >= kHeldWireNs;
    if (batch_full || written_until_ns_ - now < kHoldWhileBusyNs) return flush();
    return Result::kDone;
}

LineWriter::Result LineWriter::flush_if_due() {
    if (held_count_ > 0 && written_until_ns_ - monotonic_ns() < kHoldWhileBusyNs) return flush();
    return Result::kDone;
}

// Everything held, to the host, waiting while it holds the writer back; a
// line stuck past the limit drops the rest.
LineWriter::Result LineWriter::flush() {
    if (held_count_ == 0 || fd_ < 0) return Result::kDone;
    const int64_t give_up = monotonic_ns() + kStallLimitNs + (kStallBytes + held_count_) * frame_ns_;
    Result result = Result::kDone;
    int sent = 0;
    while (sent < held_count_) {
        const ssize_t n = put_(fd_, held_ + sent, static_cast<size_t>(held_count_ - sent));
        if (n > 0) {
            sent += static_cast<int>(n);
            bytes_written_ += static_cast<uint32_t>(n);
            last_write_ns_ = monotonic_ns();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Wait wait = wait_writable(give_up);
            if (wait == Wait::kReady) continue;
            result = wait == Wait::kLost ? Result::kLost : Result::kDropped;
            break;
        }
        result = Result::kLost;
        break;
    }
    held_count_ = 0;
    written_until_ns_ = busy_until_ns_;
    return result;
}

// Waits while the host holds the writer back, until the deadline.
LineWriter::Wait LineWriter::wait_writable(int64_t give_up_ns) const {
    for (;;) {
        const int64_t left = give_up_ns - monotonic_ns();
        if (left <= 0) return Wait::kTimedOut;
        pollfd p{fd_, POLLOUT, 0};
        const int ready = poll(&p, 1, static_cast<int>(left / 1000000 + 1));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Wait::kTimedOut;
        if (ready == 0) continue;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return Wait::kLost;
        return Wait::kReady;
    }
}

}  // namespace host
