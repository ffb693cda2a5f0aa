// The serial line behind a UART: a host serial device (or any terminal
// device, such as a pseudo-terminal), in raw mode at the UART's speed.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/host_line.h"
#include "host/line_writer.h"
#include "host/serial_termios2.h"

namespace host {

class HostSerialLine : public HostLine {
public:
    static constexpr int kBufferSize = 4096;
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
    // A device that went away and came back is another line.
    bool carrier() const override { return is_open(); }
    uint32_t carrier_changes() const override { return opens_ > 0 ? opens_ * 2 - (is_open() ? 1 : 0) : 0; }

    void transmit(uint8_t byte) override;
    int receive() override;
    // Waits for the bytes written to leave at the old speed, then sets the
    // new one and reads back what the driver took. A device that refuses
    // it keeps its old one (a byte sent at a wrong speed would show on the
    // other end); describe() and the trace then say so, with the failing
    // step and its reason.
    void apply_line(uint16_t divisor, uint8_t line_control) override;
    int wait_handle() const override { return fd_; }
    void before_wait() override;
    int describe(char* text, int size) const override;

    // For a line around this one that learns from the other end when the
    // bytes written were read (the virtual cable's read count).
    //
    // The open device, or -1.
    int handle() const { return fd_; }
    // Counts the opens of the device: a new value is a new device.
    uint32_t opens() const { return opens_; }
    // Opens the device now when a retry is due (transmit() does it first).
    void reopen_if_due();
    // Bytes given to the device since the line was made (wraps).
    uint32_t bytes_written() const { return writer_.bytes_written(); }
    // Sends what is held now.
    void send_held();
    // Bytes were written and no answer has come since: a speed change now
    // must wait for them.
    bool written_unanswered() const { return !answered_ && writer_.last_write_ns() != 0; }
    // The other end has read every byte written so far: the next speed
    // change (or the close) waits for their wire time only, not for the
    // margin after the last write.
    void written_bytes_read() { written_read_ = true; }

private:
    int open_device();
    int take_device(int fd);
    void ask_low_latency(int fd);
    void close_device();
    static void cleanup(void* self);
    void wait_written_bytes();
    void hang_up();
    void after_write(LineWriter::Result result, uint32_t written_before);
    void note_setting(const LineSetting& setting);
    bool skip_look();

    std::string path_;
    int fd_ = -1;
    termios original_{};  // the device's settings before it was opened
    int original_serial_flags_ = -1;  // before low latency was asked, or -1
    int problem_ = 0;     // while closed: why the last open failed (errno)
    // The last setting of the line, when a step of it failed ("" when none).
    char setting_problem_[128] = "";
    bool hung_up_ = false;  // closed, and tried again when due
    int64_t next_reopen_us_ = 0;
    uint32_t opens_ = 0;
    LineFormat format_;
    LineWriter writer_;
    int64_t speed_change_guard_ns_ = 0;  // after the last write
    // A byte read after the last write: the other end answered, so it has
    // read every byte written (each answer follows its reading of them).
    bool answered_ = false;
    bool written_read_ = false;  // told so by the line around this one
    // While bytes are being written, most looks for received bytes are
    // answered from here instead of the kernel (see skip_look()).
    bool written_since_read_ = false;
    int64_t last_read_ns_ = 0;
    int looks_skipped_ = 0;
    bool look_now_ = false;  // the machine is about to wait: the next look is real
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

// The UART's line control value as a character frame at 115,200 / divisor.
LineFormat line_format(uint16_t divisor, uint8_t line_control);

}  // namespace host
