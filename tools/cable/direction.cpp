/*
 * Plays out one direction of the line in time: take() stamps each byte with its arrival and queues
 * it, arrive() moves due bytes through garbling and noise into the output, and written() drops
 * what was handed over. wire_free_ns_ carries the schedule from one take() to the next.
 */
#include "direction.h"

#include <algorithm>

namespace {

constexpr int64_t kSlowestSpeed = 50;

}  // namespace

void Direction::take(const uint8_t* data, size_t count, int64_t read_ns, int64_t speed) {
    if (speed < kSlowestSpeed) speed = kSlowestSpeed;
    // The floor above also replaces a speed of 0 or -1, so this never divides by zero. At 9600
    // bit/s a byte takes 1041666 ns.
    const int64_t byte_ns = kBitsPerByte * 1000000000LL / speed;
    for (size_t i = 0; i < count; ++i) {
        const int64_t start = std::max(wire_free_ns_, read_ns);
        wire_free_ns_ = start + byte_ns;
        on_wire_.push_back({data[i], speed, wire_free_ns_ + delay_ns_});
    }
}

void Direction::arrive(int64_t now_ns, int64_t receiver_speed, Noise& noise) {
    while (!on_wire_.empty() && on_wire_.front().arrival_ns <= now_ns) {
        const OnWire b = on_wire_.front();
        on_wire_.pop_front();
        uint8_t byte = b.byte;
        if (!speeds_match(b.speed, receiver_speed)) {
            byte = garble(byte);
            ++counters_.garbled;
        }
        output_.push_back(noise.apply(byte, counters_.flipped));
    }
}

int64_t Direction::next_arrival_ns() const {
    return on_wire_.empty() ? INT64_MAX : on_wire_.front().arrival_ns;
}

int64_t Direction::last_arrival_ns() const {
    return on_wire_.empty() ? INT64_MAX : on_wire_.back().arrival_ns;
}

void Direction::written(size_t count) {
    output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(count));
    counters_.bytes += count;
}

bool Direction::speeds_match(int64_t a, int64_t b) {
    const int64_t difference = a > b ? a - b : b - a;
    // Integer form of the 2% rule: 9600 matches 9795 (195 * 50 = 9750) but not 9796 (196 * 50 =
    // 9800).
    return difference * 50 <= std::max(a, b);
}
