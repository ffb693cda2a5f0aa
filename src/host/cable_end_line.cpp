#include "host/cable_end_line.h"

#include <sys/ioctl.h>

#include <cerrno>
#include <ctime>

#include "cable_read_count/window_size.h"
#include "host/monotonic.h"
#include "host/signals.h"

namespace host {

namespace {

// The cable reads within a millisecond; should it have stopped, a speed
// change waits at most this long.
constexpr int64_t kCableReadLimitNs = 2000000000LL;
constexpr int64_t kCableReadPollNs = 100000;

void sleep_ns(int64_t ns) {
    timespec ts{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

}  // namespace

int cable_read_count(int fd, uint32_t* count) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0) return -1;
    cable_read_count::WindowSize w;
    w.rows = size.ws_row;
    w.columns = size.ws_col;
    w.x_pixels = size.ws_xpixel;
    return cable_read_count::decode(w, count) ? 0 : -1;
}

CableEndLine::CableEndLine(std::unique_ptr<HostSerialLine> device) : device_(std::move(device)) {
    follow_device();
    // Registered after the device's own: at exit this runs first, so the
    // device's settings go back only once the cable has read the last bytes.
    add_cleanup(&CableEndLine::cleanup, this);
}

CableEndLine::~CableEndLine() {
    remove_cleanup(&CableEndLine::cleanup, this);
    wait_for_cable();
}

void CableEndLine::cleanup(void* self) {
    if (!in_signal_cleanup()) static_cast<CableEndLine*>(self)->wait_for_cable();
}

// A device just opened: whether it is an end of the cable, and where its
// count stands. Nothing is written between the open and this look (see
// transmit() and receive()), so the count covers none of this device's bytes.
void CableEndLine::follow_device() {
    if (device_->opens() == seen_opens_) return;
    seen_opens_ = device_->opens();
    on_cable_ = device_->handle() >= 0 && cable_read_count(device_->handle(), &count_at_open_) == 0;
    written_at_open_ = device_->bytes_written();
}

void CableEndLine::transmit(uint8_t byte) {
    device_->reopen_if_due();
    follow_device();
    device_->transmit(byte);
}

int CableEndLine::receive() {
    const int byte = device_->receive();
    follow_device();
    return byte;
}

void CableEndLine::apply_line(uint16_t divisor, uint8_t line_control) {
    wait_for_cable();
    device_->apply_line(divisor, line_control);
}

// Bytes written that the other end has not answered: once the cable has
// read them all, the device is told so and waits only for their wire time.
void CableEndLine::wait_for_cable() {
    device_->send_held();
    follow_device();
    if (!on_cable_ || device_->handle() < 0 || !device_->written_unanswered()) return;
    if (wait_cable_read()) device_->written_bytes_read();
}

// Waits until the cable has read every byte written; false when it has not
// by the limit.
bool CableEndLine::wait_cable_read() {
    const uint32_t target = count_at_open_ + (device_->bytes_written() - written_at_open_);
    const int64_t give_up = monotonic_ns() + kCableReadLimitNs;
    for (;;) {
        uint32_t count = 0;
        if (cable_read_count(device_->handle(), &count) != 0) return false;
        if (static_cast<int32_t>(count - target) >= 0) return true;
        if (monotonic_ns() >= give_up) return false;
        sleep_ns(kCableReadPollNs);
    }
}

}  // namespace host
