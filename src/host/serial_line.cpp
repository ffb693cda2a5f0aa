#include "host/serial_line.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "host/monotonic.h"
#include "host/port_problems.h"
#include "host/signals.h"

namespace host {

namespace {

// A pseudo-terminal hands written bytes to the reader on its other end a
// little after write() returned, and that reader takes them at the speed the
// line has then: a speed change waits this long after the last write, so
// that a reader that runs a little late still sees the last byte at the old
// speed (unless the line around this one knows it has read them); on a real
// device tcdrain is exact, and this is a small margin.
constexpr int64_t kPtySpeedChangeGuardNs = 20000000;
constexpr int64_t kDeviceSpeedChangeGuardNs = 5000000;
// While the program writes (a block's data streaming out), it looks for a
// received byte before and after every byte it writes. Shortly after a
// write and a read, only one look in this many asks the kernel: a byte
// waiting is seen a few bytes later, and the writer does not spend its time
// on empty reads.
constexpr int kLooksPerReadWhileWriting = 16;
constexpr int64_t kLookAgainAfterNs = 300000;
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

ssize_t write_device(int fd, const uint8_t* bytes, size_t count) {
    return write(fd, bytes, count);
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


HostSerialLine::HostSerialLine(const std::string& path) : path_(path), writer_(&write_device) {
    format_ = line_format(12, 0x03);
    writer_.set_frame(format_);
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
    writer_.stop();
}

// Raw, at the current format, held by this process alone; bytes that arrived
// before the port was opened are not this program's.
int HostSerialLine::open_device() {
    setting_problem_[0] = '\0';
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
    speed_change_guard_ns_ = is_pseudo_terminal(fd) ? kPtySpeedChangeGuardNs : kDeviceSpeedChangeGuardNs;
    ++opens_;
    writer_.start(fd);
    return fd;
}

// A terminal, not locked by another program (flock, as other serial
// programs take a port), its settings read and made raw (a driver that
// keeps another speed is noted, and the line still works), then exclusive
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
    if (tcgetattr(fd, &original_) != 0) return -1;
    const LineSetting setting = set_raw_line_checked(fd, format_);
    line_setting_text(format_, setting, setting_problem_, sizeof setting_problem_);
    if (setting.failed != LineSetting::Step::kDone && setting.failed != LineSetting::Step::kTaken) {
        errno = setting.error;
        return -1;
    }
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

// "PATH", or "PATH: why it cannot be used": not opened, or a setting it
// refused.
int HostSerialLine::describe(char* text, int size) const {
    if (setting_problem_[0] != '\0') {
        if (size > 0) std::snprintf(text, static_cast<size_t>(size), "%s: %s", path_.c_str(), setting_problem_);
        return -1;
    }
    port_description(path_.c_str(), fd_ >= 0 ? 0 : problem_, text, size);
    return fd_ >= 0 ? 0 : -1;
}

// The device went away (the cable ended, an adapter was pulled). The line is
// idle until the device can be opened again.
void HostSerialLine::hang_up() {
    if (fd_ >= 0) close_device();
    writer_.stop();
    setting_problem_[0] = '\0';
    problem_ = ENXIO;
    hung_up_ = true;
    next_reopen_us_ = monotonic_us() + kReopenIntervalUs;
}

void HostSerialLine::reopen_if_due() {
    if (!hung_up_) return;
    const int64_t now_us = monotonic_us();
    if (now_us < next_reopen_us_) return;
    fd_ = open_device();
    if (fd_ >= 0) hung_up_ = false;
    else next_reopen_us_ = now_us + kReopenIntervalUs;
}

void HostSerialLine::transmit(uint8_t byte) {
    reopen_if_due();
    if (fd_ < 0) return;
    answered_ = false;
    written_since_read_ = true;
    written_read_ = false;
    const uint32_t before = writer_.bytes_written();
    after_write(writer_.write(byte), before);
}

void HostSerialLine::send_held() {
    const uint32_t before = writer_.bytes_written();
    after_write(writer_.flush(), before);
}

// Bytes that reached the device are news the other end has not answered
// yet; a line gone wrong while writing has hung up.
void HostSerialLine::after_write(LineWriter::Result result, uint32_t written_before) {
    if (writer_.bytes_written() != written_before) {
        answered_ = false;
        written_since_read_ = true;
        written_read_ = false;
    }
    if (result == LineWriter::Result::kLost) hang_up();
}

void HostSerialLine::before_wait() {
    send_held();
    look_now_ = true;
}

int HostSerialLine::receive() {
    if (count_ == 0) {
        reopen_if_due();
        if (fd_ < 0) return -1;
        const uint32_t before = writer_.bytes_written();
        after_write(writer_.flush_if_due(), before);
        if (fd_ < 0) return -1;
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

// A new speed (or the device's own settings at closing) must not reach
// bytes still on their way. When the other end has answered since the last
// write, it has read them all: the change is made at once. Otherwise wait
// until the device has sent them (tcdrain) and until their wire time at the
// old speed has passed. A pseudo-terminal's tcdrain returns at once: there
// the wait is also for a margin after the last write, unless the line
// around this one has said the other end read them.
void HostSerialLine::wait_written_bytes() {
    send_held();
    if (fd_ < 0) return;
    while (tcdrain(fd_) != 0 && errno == EINTR) {
    }
    if (answered_) return;
    int64_t until = writer_.busy_until_ns();
    const int64_t last_write = writer_.last_write_ns();
    if (!written_read_ && last_write != 0 && last_write + speed_change_guard_ns_ > until) {
        until = last_write + speed_change_guard_ns_;
    }
    if (until > monotonic_ns()) sleep_until_ns(until);
}

void HostSerialLine::apply_line(uint16_t divisor, uint8_t line_control) {
    const LineFormat next = line_format(divisor, line_control);
    if (fd_ >= 0) wait_written_bytes();
    format_ = next;
    writer_.set_frame(format_);
    if (fd_ < 0) return;
    note_setting(set_raw_line_checked(fd_, format_));
}

// A setting the device refused is kept for describe() and told to the trace.
void HostSerialLine::note_setting(const LineSetting& setting) {
    line_setting_text(format_, setting, setting_problem_, sizeof setting_problem_);
    if (setting_problem_[0] != '\0') tell(path_ + ": " + setting_problem_);
}

}  // namespace host
