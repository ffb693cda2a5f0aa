// A record of what crosses the serial lines, for a person finding out why a
// link with another machine does not work. Every byte each way gets a line
// with the milliseconds since the trace began, its port, its direction, its
// value in hex and as text; bytes that follow each other closely in one
// direction share a line (up to kRunBytes). Each change of line speed and
// each connection made or lost over the network get a line of their own.
//
// The lines are gathered in memory and written to the file (appended) when
// the buffer fills, when the program idles (at most every kIdleFlushUs),
// and when the process ends, so tracing costs no throughput.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pc/host.h"

namespace host {

class WireTrace {
public:
    enum class Direction { kOut, kIn };
    static constexpr int kBufferSize = 65536;
    static constexpr int kRunBytes = 16;
    // Bytes further apart than this start a line of their own.
    static constexpr int64_t kRunGapUs = 2000;
    static constexpr int64_t kIdleFlushUs = 50000;

    // Times are given in microseconds of the host's monotonic clock; the
    // trace counts from start_us.
    explicit WireTrace(int64_t start_us);
    ~WireTrace();
    WireTrace(const WireTrace&) = delete;
    WireTrace& operator=(const WireTrace&) = delete;

    // Opens the file for appending and writes the heading of this run.
    // 0, or -1 with the reason (a terminal is refused: a trace never goes
    // to the screen). The rest is written also when the process ends.
    int open(const std::string& path, std::string* error);

    // port is 0 for COM1.
    void byte(int port, Direction direction, uint8_t value, int64_t now_us);
    void speed(int port, uint16_t divisor, uint8_t line_control, int64_t now_us);
    void event(int port, const std::string& text, int64_t now_us);
    // The program waits: what is gathered is written, unless the last
    // write was less than kIdleFlushUs ago; a run that may still go on
    // stays open.
    void idle(int64_t now_us);
    void flush();

private:
    struct Run {
        int port = -1;
        Direction direction = Direction::kOut;
        int64_t first_us = 0;
        int64_t last_us = 0;
        uint8_t bytes[kRunBytes];
        int count = 0;
    };

    void end_run();
    char* line_space();
    int put_time(char* out, int size, int64_t now_us) const;
    void commit(int length);
    void write_out();
    static void cleanup(void* self);

    int fd_ = -1;
    int64_t start_us_;
    int64_t last_flush_us_ = 0;
    Run run_;
    char buffer_[kBufferSize];
    int used_ = 0;
};

// A serial line whose traffic goes to a trace, as port (0 for COM1).
class TracingLine : public pc::SerialLine {
public:
    TracingLine(std::unique_ptr<pc::SerialLine> line, WireTrace& trace, int port);

    void transmit(uint8_t byte) override;
    int receive() override;
    void apply_line(uint16_t divisor, uint8_t line_control) override;
    int wait_handle() const override { return line_->wait_handle(); }
    void before_wait() override { line_->before_wait(); }
    int describe(char* text, int size) const override { return line_->describe(text, size); }
    bool carrier() const override { return line_->carrier(); }
    uint32_t carrier_changes() const override { return line_->carrier_changes(); }

private:
    std::unique_ptr<pc::SerialLine> line_;
    WireTrace& trace_;
    int port_;
};

class HostClock;

// Puts each present line behind a TracingLine (a host line also tells the
// trace what happens to it: connections, callers turned away, refused
// settings) and has the clock write the trace out
// whenever the machine idles.
void trace_lines(WireTrace& trace, HostClock& clock, std::unique_ptr<pc::SerialLine> (&lines)[4]);

}  // namespace host
