// The writing half of a host line, shared by the serial device and the TCP
// connection: each byte's time on the wire at the line's frame, bytes held
// while the wire is still busy and given to the host together, and the
// wait while the host holds the writer back (with a limit, so that a stuck
// line drops bytes instead of hanging the program).
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "host/serial_termios2.h"

namespace host {

class LineWriter {
public:
    static constexpr int kHeldSize = 256;

    // Gives bytes to the host as write(2) does: how many it took, or -1
    // with errno (EAGAIN while it holds the writer back).
    using Put = ssize_t (*)(int fd, const uint8_t* bytes, size_t count);

    enum class Result {
        kDone,     // everything held went to the host
        kDropped,  // the host held the writer back past the limit: the rest is dropped
        kLost,     // the line is gone (an error, a hangup): the caller closes it
    };

    explicit LineWriter(Put put) : put_(put) {}

    // A line that was opened or connected: nothing held, the wire idle.
    void start(int fd);
    // The line closed: what is held is dropped.
    void stop();
    // The frame of each byte from now on; a line without a wire speed (a
    // TCP connection) has none, and each byte then goes to the host at once.
    void set_frame(const LineFormat& format);
    void set_no_frame() { frame_ns_ = 0; }

    // Takes a byte. It goes to the host at once, with any held before it,
    // when the wire is idle or about to be (so command bytes keep their
    // pauses between them); while a stream keeps the wire busy it is held
    // with the next ones.
    Result write(uint8_t byte);
    // Everything held, to the host now.
    Result flush();
    // What is held, once the wire is about to be idle.
    Result flush_if_due();

    int held() const { return held_count_; }
    // When the wire is done with every byte written so far.
    int64_t busy_until_ns() const { return busy_until_ns_; }
    // When a byte last went to the host; 0 for never.
    int64_t last_write_ns() const { return last_write_ns_; }
    // Bytes given to the host since the writer was made (wraps).
    uint32_t bytes_written() const { return bytes_written_; }

private:
    enum class Wait { kReady, kTimedOut, kLost };
    Wait wait_writable(int64_t give_up_ns) const;

    Put put_;
    int fd_ = -1;
    int64_t frame_ns_ = 0;
    int64_t busy_until_ns_ = 0;
    // When the wire would be done with the bytes the host already has.
    int64_t written_until_ns_ = 0;
    int64_t last_write_ns_ = 0;
    uint32_t bytes_written_ = 0;
    uint8_t held_[kHeldSize];
    int held_count_ = 0;
};

// The frame's time on the wire: start bit, data bits, parity, stop bits.
int64_t frame_ns(const LineFormat& format);

}  // namespace host
