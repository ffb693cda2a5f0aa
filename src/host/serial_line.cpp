#include "host/serial_line.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "host/cable_read_count.h"
#include "host/monotonic.h"
#include "host/port_problems.h"
#include "host/network_line.h"
#include "host/network_port.h"
#include "host/signals.h"

namespace host {

namespace {

// A pseudo-terminal hands written bytes to the reader on its other end a
// little after write() returned, and that reader takes them at the speed the
// line has then. On the cable a speed change waits until the cable says it
// has read every byte written (at most this long, should it have stopped).
constexpr int64_t kCableReadLimitNs = 2000000000LL;
constexpr int64_t kCableReadPollNs = 100000;
// On another pseudo-terminal it waits this long after the last write, so
// that a reader that runs a little late still sees the last byte at the old
// speed; on a real device tcdrain is exact, and this is a small margin.
constexpr int64_t kPtySpeedChangeGuardNs = 20000000;
constexpr int64_t kDeviceSpeedChangeGuardNs = 5000000;
// While the program writes (a block's data streaming out), it looks for a
// received byte before and after every byte it writes. Shortly after a
// write and a read, only one look in this many asks the kernel: a byte
// waiting is seen a few bytes later, and the writer does not spend its time
// on empty reads.
constexpr int kLooksPerReadWhileWriting = 16;
constexpr int64_t kLookAgainAfterNs = 300000;
// A byte written while the wire is still busy for longer than this with
// bytes the kernel already has is held and sent with the next ones, at most
// this much wire time together: each byte leaves at the same moment as it
// would have, and the writer makes one write where it made dozens.
constexpr int64_t kHoldWhileBusyNs = 4000000;
constexpr int64_t kHeldWireNs = 8000000;
// A writer held back longer than this (plus the time 8 KiB take at the line
// speed) is stuck: the byte is dropped instead of hanging the program.
constexpr int64_t kStallLimitNs = 5000000000LL;
constexpr int64_t kStallBytes = 8192;

void sleep_until_ns(int64_t deadline) {
    timespec ts{static_cast<time_t>(deadline / 1000000000LL), static_cast<long>(deadline % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// Unix98 pseudo-terminal slaves have majors 136 to 143.
bool is_pseudo_terminal(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned int m = major(st.st_rdev);
    return m >= 136 && m <= 143;
}

int frame_bits(const LineFormat& f) {
    return 1 + f.data_bits + (f.parity == 'N' ? 0 : 1) + f.stop_bits;
}

int64_t frame_ns(const LineFormat& f) {
    return frame_bits(f) * 1000000000LL / f.bits_per_second;
}

}  // namespace

LineFormat line_format(uint16_t divisor, uint8_t line_control) {
    LineFormat f;
    f.bits_per_second = 115200u / (divisor == 0 ? 1u : divisor);
    f.data_bits = 5 + (line_control & 0x03);
    f.stop_bits = (line_control & 0x04) ? 2 : 1;
    if (!(line_control & 0x08)) f.parity = 'N';
    else if (line_control & 0x20) f.parity = (line_control & 0x10) ? 'S' : 'M';
    else f.parity = (line_control & 0x10) ? 'E' : 'O';
    return f;
}

HostSerialLine::HostSerialLine(const std::string& path) : path_(path) {
    format_ = line_format(12, 0x03);
    fd_ = open_device();
    if (fd_ < 0) {
        hung_up_ = true;
        next_reopen_us_ = monotonic_us() + kReopenIntervalUs;
    }
    add_cleanup(&HostSerialLine::cleanup, this);
}

HostSerialLine::~HostSerialLine() {
    remove_cleanup(&HostSerialLine::cleanup, this);
    if (fd_ < 0) return;
    wait_written_bytes();
    close_device();
}

// At exit the bytes written still leave at the line's speed; inside a
// signal handler the settings go back at once.
void HostSerialLine::cleanup(void* self) {
    auto* line = static_cast<HostSerialLine*>(self);
    if (line->fd_ < 0) return;
    if (!in_signal_cleanup()) line->wait_written_bytes();
    line->close_device();
}

// The device's own settings back, its exclusive mode off (a pseudo-terminal
// the cable keeps open would otherwise stay exclusive), then closed, which
// drops the lock (async-signal-safe).
void HostSerialLine::close_device() {
    while (tcsetattr(fd_, TCSANOW, &original_) != 0 && errno == EINTR) {
    }
    if (original_serial_flags_ >= 0) {
        serial_struct info{};
        if (ioctl(fd_, TIOCGSERIAL, &info) == 0) {
            info.flags = original_serial_flags_;
            ioctl(fd_, TIOCSSERIAL, &info);
        }
        original_serial_flags_ = -1;
    }
    ioctl(fd_, TIOCNXCL);
    close(fd_);
    fd_ = -1;
}

// Raw, at the current format, held by this process alone; bytes that arrived
// before the port was opened are not this program's.
int HostSerialLine::open_device() {
    const int fd = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem_ = errno;
        return -1;
    }
    if (take_device(fd) != 0) {
        problem_ = errno;
        close(fd);
        return -1;
    }
    problem_ = 0;
    tcflush(fd, TCIFLUSH);
    ask_low_latency(fd);
    on_cable_ = cable_read_count(fd, &cable_count_target_) == 0;
    speed_change_guard_ns_ = is_pseudo_terminal(fd) ? kPtySpeedChangeGuardNs : kDeviceSpeedChangeGuardNs;
    return fd;
}

// A terminal, not locked by another program (flock, as other serial
// programs take a port), its settings read and made raw, then exclusive
// (TIOCEXCL: further opens fail, except a privileged one's). 0, or -1 with
// errno saying why.
int HostSerialLine::take_device(int fd) {
    if (!isatty(fd)) {
        errno = ENOTTY;
        return -1;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return -1;
    }
    if (tcgetattr(fd, &original_) != 0 || set_raw_line(fd, format_) != 0) return -1;
    if (ioctl(fd, TIOCEXCL) != 0) {
        // A terminal without an exclusive mode still has the lock.
    }
    return 0;
}

// Every block exchange waits for many short answers; a USB adapter's
// latency timer would add milliseconds to each. Drivers without the flag
// refuse it, and the line works as it is.
void HostSerialLine::ask_low_latency(int fd) {
    serial_struct info{};
    if (ioctl(fd, TIOCGSERIAL, &info) != 0 || (info.flags & ASYNC_LOW_LATENCY)) return;
    const int before = info.flags;
    info.flags |= ASYNC_LOW_LATENCY;
    if (ioctl(fd, TIOCSSERIAL, &info) == 0) original_serial_flags_ = before;
}

int HostSerialLine::describe(char* text, int size) const {
    port_description(path_.c_str(), fd_ >= 0 ? 0 : problem_, text, size);
    return fd_ >= 0 ? 0 : -1;
}

// The device went away (the cable ended, an adapter was pulled). The line is
// idle until the device can be opened again.
void HostSerialLine::hang_up() {
    if (fd_ >= 0) close_device();
    held_count_ = 0;
    problem_ = ENXIO;
    hung_up_ = true;
    next_reopen_us_ = monotonic_us() + kReopenIntervalUs;
}

void HostSerialLine::reopen_if_due() {
    if (!hung_up_) return;
    const int64_t now_us = monotonic_us();
    if (now_us < next_reopen_us_) return;
    fd_ = open_device();
    if (fd_ >= 0) {
        hung_up_ = false;
        busy_until_ns_ = 0;
        written_until_ns_ = 0;
    } else {
        next_reopen_us_ = now_us + kReopenIntervalUs;
    }
}

// The byte goes to the kernel at once when the wire is idle or about to be
// (so command bytes keep their pauses between them); while a stream keeps
// the wire busy it is held with the next ones.
void HostSerialLine::transmit(uint8_t byte) {
    reopen_if_due();
    if (fd_ < 0) return;
    const int64_t now = monotonic_ns();
    held_[held_count_++] = byte;
    account_wire_time(now);
    answered_ = false;
    written_since_read_ = true;
    const bool batch_full =
        held_count_ == kHeldSize || static_cast<int64_t>(held_count_) * frame_ns(format_) >= kHeldWireNs;
    if (batch_full || written_until_ns_ - now < kHoldWhileBusyNs) send_held();
}

// Everything held, to the kernel, waiting while the line holds the writer
// back; a line stuck past the limit drops the rest.
void HostSerialLine::send_held() {
    if (held_count_ == 0) return;
    const int64_t give_up =
        monotonic_ns() + kStallLimitNs + (kStallBytes + held_count_) * frame_ns(format_);
    int sent = 0;
    while (fd_ >= 0 && sent < held_count_) {
        const ssize_t n = write(fd_, held_ + sent, static_cast<size_t>(held_count_ - sent));
        if (n > 0) {
            sent += static_cast<int>(n);
            cable_count_target_ += static_cast<uint32_t>(n);
            last_write_ns_ = monotonic_ns();
            answered_ = false;
            written_since_read_ = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_writable(give_up)) break;
            continue;
        }
        hang_up();
    }
    held_count_ = 0;
    written_until_ns_ = busy_until_ns_;
}

void HostSerialLine::send_held_if_due() {
    if (held_count_ > 0 && written_until_ns_ - monotonic_ns() < kHoldWhileBusyNs) send_held();
}

void HostSerialLine::before_wait() {
    send_held();
    look_now_ = true;
}

// Waits while the line holds the writer back. False when the byte is to be
// dropped: the line hung up or stayed stuck past the deadline.
bool HostSerialLine::wait_writable(int64_t give_up_ns) {
    for (;;) {
        const int64_t left = give_up_ns - monotonic_ns();
        if (left <= 0) return false;
        pollfd p{fd_, POLLOUT, 0};
        const int ready = poll(&p, 1, static_cast<int>(left / 1000000 + 1));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (ready == 0) continue;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            hang_up();
            return false;
        }
        return true;
    }
}

// Each byte takes its frame's bit times on the wire, after those before it.
void HostSerialLine::account_wire_time(int64_t now) {
    const int64_t start = busy_until_ns_ > now ? busy_until_ns_ : now;
    busy_until_ns_ = start + frame_ns(format_);
}

int HostSerialLine::receive() {
    if (count_ == 0) {
        reopen_if_due();
        if (fd_ < 0) return -1;
        send_held_if_due();
        if (skip_look()) return -1;
        looks_skipped_ = 0;
        look_now_ = false;
        written_since_read_ = false;
        last_read_ns_ = monotonic_ns();
        for (;;) {
            const ssize_t n = read(fd_, buffer_, kBufferSize);
            if (n > 0) {
                head_ = 0;
                count_ = static_cast<int>(n);
                answered_ = true;
                break;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
            hang_up();  // end of file or an error: the other end is gone
            return -1;
        }
    }
    --count_;
    return buffer_[head_++];
}

// A look for a received byte that need not ask the kernel: bytes were
// written since the last read, which was only just now, and few looks have
// been skipped since.
bool HostSerialLine::skip_look() {
    if (look_now_ || !written_since_read_ || monotonic_ns() - last_read_ns_ >= kLookAgainAfterNs) return false;
    return ++looks_skipped_ < kLooksPerReadWhileWriting;
}

// Waits until the cable has read every byte written; false when it has not
// by the limit.
bool HostSerialLine::wait_cable_read() {
    const int64_t give_up = monotonic_ns() + kCableReadLimitNs;
    for (;;) {
        uint32_t count = 0;
        if (cable_read_count(fd_, &count) != 0) return false;
        if (static_cast<int32_t>(count - cable_count_target_) >= 0) return true;
        const int64_t now = monotonic_ns();
        if (now >= give_up) return false;
        sleep_until_ns(now + kCableReadPollNs);
    }
}

// A new speed (or the device's own settings at closing) must not reach
// bytes still on their way. When the other end has answered since the last
// write, it has read them all: the change is made at once. Otherwise wait
// until the device has sent them (tcdrain) and until their wire time at the
// old speed has passed. A pseudo-terminal's tcdrain returns at once: there
// the wait is for the cable to have read them, or a margin after the last
// write.
void HostSerialLine::wait_written_bytes() {
    send_held();
    if (fd_ < 0) return;
    while (tcdrain(fd_) != 0 && errno == EINTR) {
    }
    if (answered_) return;
    int64_t until = busy_until_ns_;
    const bool read_by_cable = on_cable_ && last_write_ns_ != 0 && wait_cable_read();
    if (!read_by_cable && last_write_ns_ != 0 && last_write_ns_ + speed_change_guard_ns_ > until) {
        until = last_write_ns_ + speed_change_guard_ns_;
    }
    if (until > monotonic_ns()) sleep_until_ns(until);
}

void HostSerialLine::apply_line(uint16_t divisor, uint8_t line_control) {
    const LineFormat next = line_format(divisor, line_control);
    if (fd_ >= 0) wait_written_bytes();
    format_ = next;
    // A device that refuses the format keeps its old one, as a byte sent at
    // a wrong speed would show on the other end.
    if (fd_ >= 0) set_raw_line(fd_, format_);
}

std::unique_ptr<pc::SerialLine> open_serial_line(const std::string& path) {
    if (is_network_port(path)) {
        if (std::unique_ptr<pc::SerialLine> line = open_network_line(path, nullptr)) return line;
        return std::make_unique<IdleSerialLine>();
    }
    return std::make_unique<HostSerialLine>(path);
}

}  // namespace host
