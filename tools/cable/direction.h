// One direction of the cable: bytes the sending end wrote, each tagged with
// the sender's speed when the cable read it, cross the wire one after the
// other (10 bit times a byte, on an absolute schedule), wait out the delay,
// and arrive at the receiving end, garbled when its speed differs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "noise.h"

struct DirectionCounters {
    uint64_t bytes = 0;    // handed to the receiving end
    uint64_t garbled = 0;  // arrived at a speed other than they were sent at
    uint64_t flipped = 0;  // bits flipped by noise
};

class Direction {
public:
    static constexpr int kBitsPerByte = 10;  // start, 8 data, stop

    explicit Direction(int64_t delay_ns) : delay_ns_(delay_ns) {}

    // Bytes read from the sending end at read_ns, sent at speed bit/s.
    void take(const uint8_t* data, size_t count, int64_t read_ns, int64_t speed);
    // Moves every byte whose time has come to the output.
    void arrive(int64_t now_ns, int64_t receiver_speed, Noise& noise);
    // When the next byte arrives, or INT64_MAX when none is on its way.
    int64_t next_arrival_ns() const;
    // When the last byte on its way arrives, or INT64_MAX.
    int64_t last_arrival_ns() const;

    // Arrived bytes not yet written to the receiving end.
    const uint8_t* output() const { return output_.data(); }
    size_t output_size() const { return output_.size(); }
    void written(size_t count);

    // Bytes taken but not yet handed on: what holds the writer back.
    size_t waiting() const { return on_wire_.size() + output_.size(); }
    const DirectionCounters& counters() const { return counters_; }

    // A deterministic wrong byte, as a UART at another speed assembles one.
    static uint8_t garble(uint8_t byte) { return static_cast<uint8_t>(byte ^ 0xA5); }
    // Speeds within 2% of each other read each other's bytes correctly.
    static bool speeds_match(int64_t a, int64_t b);

private:
    struct OnWire {
        uint8_t byte;
        int64_t speed;
        int64_t arrival_ns;
    };

    int64_t delay_ns_;
    int64_t wire_free_ns_ = 0;  // when the last byte taken has left the wire
    std::deque<OnWire> on_wire_;
    std::vector<uint8_t> output_;
    DirectionCounters counters_;
};
