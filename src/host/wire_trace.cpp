#include "host/wire_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/clock.h"
#include "host/monotonic.h"
#include "host/host_line.h"
#include "host/serial_line.h"
#include "host/signals.h"

namespace host {

namespace {

// Room kept for one line before the buffer is written out.
constexpr int kLineMax = 160;

const char* const kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                       "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                       "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

bool printable(uint8_t b) {
    return b >= 0x20 && b < 0x7F;
}

const char* direction_word(WireTrace::Direction d) {
    return d == WireTrace::Direction::kOut ? "out" : "in ";
}

// snprintf returns the length the whole text would have had, so adding it unchecked could carry n
// past the room. With size 160, a result of 200 becomes 159, the place of the terminating NUL; an
// error counts as 0.
int clamp(int written, int size) {
    if (written < 0) return 0;
    return written < size ? written : size - 1;
}

}  // namespace

WireTrace::WireTrace(int64_t start_us) : start_us_(start_us), last_flush_us_(start_us) {}

WireTrace::~WireTrace() {
    if (fd_ < 0) return;
    // Taken off the list first, so that the end of the process does not call cleanup on a
    // destroyed object.
    remove_cleanup(&WireTrace::cleanup, this);
    flush();
    close(fd_);
}

int WireTrace::open(const std::string& path, std::string* error) {
    // O_NOCTTY matters because a terminal is refused only after it has been opened: it must not
    // become the controlling terminal meanwhile.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        if (error) *error = "--trace " + path + ": " + std::strerror(errno);
        return -1;
    }
    if (isatty(fd)) {
        close(fd);
        if (error) *error = "--trace " + path + ": a trace goes to a file, not to a terminal";
        return -1;
    }
    fd_ = fd;
    add_cleanup(&WireTrace::cleanup, this);
    const time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    char* out = line_space();
    commit(clamp(std::snprintf(out, kLineMax,
                               "# zanthir wire trace, started %s\n"
                               "# milliseconds, port, out (sent) or in (received), bytes in hex, as text\n",
                               when),
                 kLineMax));
    return 0;
}

// Written out whatever way the process ends (write() is safe in a signal
// handler).
void WireTrace::cleanup(void* self) {
    auto* trace = static_cast<WireTrace*>(self);
    // snprintf may not be used in a signal handler, so the open run is not formatted there and
    // only lines already committed are written.
    if (!in_signal_cleanup()) trace->end_run();
    trace->write_out();
}

void WireTrace::byte(int port, Direction direction, uint8_t value, int64_t now_us) {
    if (fd_ < 0) return;
    // The gap is measured from the run's last byte, not its first: bytes at 0, 1500 and 3400 us
    // share a line, while one at 5500 us (2100 later) starts another.
    const bool continues = run_.count > 0 && run_.port == port && run_.direction == direction &&
                           run_.count < kRunBytes && now_us - run_.last_us <= kRunGapUs;
    if (!continues) {
        end_run();
        run_.port = port;
        run_.direction = direction;
        run_.first_us = now_us;
    }
    run_.bytes[run_.count++] = value;
    run_.last_us = now_us;
}

void WireTrace::speed(int port, uint16_t divisor, uint8_t line_control, int64_t now_us) {
    if (fd_ < 0) return;
    end_run();
    const LineFormat f = line_format(divisor, line_control);
    char* out = line_space();
    int n = put_time(out, kLineMax, now_us);
    n += clamp(std::snprintf(out + n, static_cast<size_t>(kLineMax - n), " COM%d speed %u %d%c%d\n", port + 1,
                             static_cast<unsigned>(f.bits_per_second), f.data_bits, f.parity, f.stop_bits),
               kLineMax - n);
    commit(n);
}

void WireTrace::event(int port, const std::string& text, int64_t now_us) {
    if (fd_ < 0) return;
    end_run();
    char* out = line_space();
    int n = put_time(out, kLineMax, now_us);
    // The limit of 100 keeps the newline from being cut off: 13 characters of time, 6 of port, 100
    // of text and the newline make 120, below kLineMax.
    n += clamp(std::snprintf(out + n, static_cast<size_t>(kLineMax - n), " COM%d %.100s\n", port + 1, text.c_str()),
               kLineMax - n);
    commit(n);
}

// A run whose next byte may still come stays open: a pause of the program
// between two bytes does not split their line.
void WireTrace::idle(int64_t now_us) {
    if (fd_ < 0) return;
    // The exact opposite of the gap test in byte(), so a run closed here could not have been
    // continued by a later byte.
    if (run_.count > 0 && now_us - run_.last_us > kRunGapUs) end_run();
    if (used_ == 0 || now_us - last_flush_us_ < kIdleFlushUs) return;
    last_flush_us_ = now_us;
    write_out();
}

void WireTrace::flush() {
    if (fd_ < 0) return;
    end_run();
    write_out();
}

// The run gathered so far as one line: time, port, direction, the bytes in
// hex, then as text (a lone control byte by its name).
void WireTrace::end_run() {
    if (run_.count == 0) return;
    char* out = line_space();
    int n = put_time(out, kLineMax, run_.first_us);
    n += clamp(std::snprintf(out + n, static_cast<size_t>(kLineMax - n), " COM%d %s ", run_.port + 1,
                             direction_word(run_.direction)),
               kLineMax - n);
    // Unused places are filled with three blanks, so the hex part is 48 characters wide for each
    // run and the text column lines up.
    for (int i = 0; i < kRunBytes; ++i) {
        if (i < run_.count) n += clamp(std::snprintf(out + n, static_cast<size_t>(kLineMax - n), " %02X", run_.bytes[i]), kLineMax - n);
        else n += clamp(std::snprintf(out + n, static_cast<size_t>(kLineMax - n), "   "), kLineMax - n);
    }
    out[n++] = ' ';
    out[n++] = ' ';
    const uint8_t first = run_.bytes[0];
    // The test also keeps the index within the 32 names. A lone 0x06 shows as ACK; inside a longer
    // run it shows as a dot.
    if (run_.count == 1 && first < 0x20) {
        n += clamp(std::snprintf(out + n, static_cast<size_t>(kLineMax - n), "%s", kControlNames[first]), kLineMax - n);
    } else if (run_.count == 1 && first == 0x7F) {
        n += clamp(std::snprintf(out + n, static_cast<size_t>(kLineMax - n), "DEL"), kLineMax - n);
    } else {
        // These direct writes are not checked against kLineMax. They fit because a full run takes
        // about 13 + 10 + 48 + 2 + 16 + 1 = 90 characters.
        for (int i = 0; i < run_.count; ++i) out[n++] = printable(run_.bytes[i]) ? static_cast<char>(run_.bytes[i]) : '.';
    }
    out[n++] = '\n';
    commit(n);
    run_.count = 0;
}

// Space for one line at the end of the buffer, written out first when the
// buffer is nearly full.
char* WireTrace::line_space() {
    // With 65377 bytes used, 159 remain, so the buffer is written out and the line starts at its
    // beginning. The space is not reserved: a second call before commit returns the same place.
    if (kBufferSize - used_ < kLineMax) write_out();
    return buffer_ + used_;
}

void WireTrace::commit(int length) {
    used_ += length;
}

int WireTrace::put_time(char* out, int size, int64_t now_us) const {
    const int64_t us = now_us - start_us_;
    return clamp(std::snprintf(out, static_cast<size_t>(size), "%9lld.%03lld", static_cast<long long>(us / 1000),
                               static_cast<long long>(us % 1000)),
                 size);
}

// A failed write loses that part of the trace, never the program's work.
void WireTrace::write_out() {
    int done = 0;
    // write() may take only part of the data, so the loop goes on from done. used_ returns to 0
    // even after a failure, which is what gives line_space its room again.
    while (done < used_) {
        const ssize_t n = write(fd_, buffer_ + done, static_cast<size_t>(used_ - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    used_ = 0;
}

TracingLine::TracingLine(std::unique_ptr<pc::SerialLine> line, WireTrace& trace, int port)
    : line_(std::move(line)), trace_(trace), port_(port) {}

void TracingLine::transmit(uint8_t byte) {
    // Recorded before it is handed on, so an event the line reports while sending stands after the
    // byte.
    trace_.byte(port_, WireTrace::Direction::kOut, byte, monotonic_us());
    line_->transmit(byte);
}

int TracingLine::receive() {
    const int byte = line_->receive();
    if (byte >= 0) trace_.byte(port_, WireTrace::Direction::kIn, static_cast<uint8_t>(byte), monotonic_us());
    return byte;
}

void TracingLine::apply_line(uint16_t divisor, uint8_t line_control) {
    trace_.speed(port_, divisor, line_control, monotonic_us());
    line_->apply_line(divisor, line_control);
}

void trace_lines(WireTrace& trace, HostClock& clock, std::unique_ptr<pc::SerialLine> (&lines)[4]) {
    for (int i = 0; i < 4; ++i) {
        if (!lines[i]) continue;
        if (auto* line = dynamic_cast<HostLine*>(lines[i].get())) {
            line->on_event([&trace, i](const std::string& text) { trace.event(i, text, monotonic_us()); });
        }
        lines[i] = std::make_unique<TracingLine>(std::move(lines[i]), trace, i);
    }
    clock.on_idle([](void* t) { static_cast<WireTrace*>(t)->idle(monotonic_us()); }, &trace);
}

}  // namespace host
