// The serial line behind a UART: a host serial device or a pseudo-terminal
// of the virtual cable, in raw mode at the UART's speed.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/serial_termios2.h"
#include "pc/host.h"

namespace host {

class HostSerialLine : public pc::SerialLine {
public:
    static constexpr int kBufferSize = 4096;
    static constexpr int kHeldSize = 256;
    // While the device cannot be opened (not there yet, held by another
    // program, refused) and after a hangup (the cable went away, an adapter
    // was pulled) it is tried again this often; meanwhile the line is idle.
    static constexpr int64_t kReopenIntervalUs = 500000;

    // Opens the device at 9,600 bit/s 8N1, as the UART starts, and takes it
    // for this process alone: an advisory lock (flock) that other serial
    // programs honour, and the terminal's exclusive mode. A USB adapter is
    // asked for low latency. is_open() tells whether that worked; describe()
    // says why not. The device gets the settings it had back when the line
    // closes it: at destruction, at a hangup, and when the process ends
    // (exit or a terminating signal).
    explicit HostSerialLine(const std::string& path);
    ~HostSerialLine() override;
    HostSerialLine(const HostSerialLine&) = delete;
    HostSerialLine& operator=(const HostSerialLine&) = delete;

    bool is_open() const { return fd_ >= 0; }

    void transmit(uint8_t byte) override;
    int receive() override;
    void apply_line(uint16_t divisor, uint8_t line_control) override;
    int wait_handle() const override { return fd_; }
    void before_wait() override;
    int describe(char* text, int size) const override;

private:
    int open_device();
    int take_device(int fd);
    void ask_low_latency(int fd);
    void close_device();
    static void cleanup(void* self);
    void wait_written_bytes();
    void hang_up();
    void reopen_if_due();
    void account_wire_time(int64_t now);
    void send_held();
    void send_held_if_due();
    bool wait_writable(int64_t give_up_ns);
    bool wait_cable_read();
    bool skip_look();

    std::string path_;
    int fd_ = -1;
    termios original_{};  // the device's settings before it was opened
    int original_serial_flags_ = -1;  // before low latency was asked, or -1
    int problem_ = 0;     // while closed: why the last open failed (errno)
    bool hung_up_ = false;  // closed, and tried again when due
    int64_t next_reopen_us_ = 0;
    LineFormat format_;
    int64_t speed_change_guard_ns_ = 0;  // after the last write
    bool on_cable_ = false;              // the cable publishes how much it has read
    uint32_t cable_count_target_ = 0;    // its count once it has read all written
    int64_t busy_until_ns_ = 0;
    int64_t last_write_ns_ = 0;
    // A byte read after the last write: the other end answered, so it has
    // read every byte written (each answer follows its reading of them).
    bool answered_ = false;
    // While bytes are being written, most looks for received bytes are
    // answered from here instead of the kernel (see skip_look()).
    bool written_since_read_ = false;
    int64_t last_read_ns_ = 0;
    int looks_skipped_ = 0;
    bool look_now_ = false;  // the machine is about to wait: the next look is real
    // Bytes written while the wire is still busy with earlier ones wait here
    // and go to the kernel together; written_until_ns_ is when the wire
    // would be done with those already given to it.
    uint8_t held_[kHeldSize];
    int held_count_ = 0;
    int64_t written_until_ns_ = 0;
    uint8_t buffer_[kBufferSize];
    int head_ = 0;
    int count_ = 0;
};

// A port whose device is missing: bytes sent vanish, nothing arrives.
class IdleSerialLine : public pc::SerialLine {
public:
    void transmit(uint8_t) override {}
    int receive() override { return -1; }
    void apply_line(uint16_t, uint8_t) override {}
};

// The line for a COM port's device path: the device, open or waited for.
std::unique_ptr<pc::SerialLine> open_serial_line(const std::string& path);

// The UART's line control value as a character frame at 115,200 / divisor.
LineFormat line_format(uint16_t divisor, uint8_t line_control);

}  // namespace host
