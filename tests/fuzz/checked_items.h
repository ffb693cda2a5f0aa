// The other side of a checked stream as a fuzz input: a list of items,
// each a packet framed and checked by the stream's own writers (so the
// fuzzer reaches what lies behind the checks), raw bytes, or a silence.
//   'P' kind header   a packet; a frame's payload follows, as long as its
//                     header says (zeros where the input runs out)
//   'D' kind header   the same, its check damaged
//   'B' n bytes       n bytes as they stand
//   'W' n             n clock ticks of silence before the next item
//   any other byte    itself
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "link/checked_stream.h"

namespace fuzz {

// A byte on the line, with the silence before it.
struct TimedByte {
    uint8_t byte;
    uint32_t pause_ticks;
};

std::vector<TimedByte> checked_items(const uint8_t* data, size_t size);

// Whether the bytes hold a whole packet of this kind whose check holds and
// whose header `matches`.
bool holds_packet(const std::vector<TimedByte>& bytes, uint8_t kind,
                  const std::function<bool(const uint8_t* header)>& matches);

// The line from the other side: its bytes in order, each once the silence
// before it has passed in virtual time, which moves on only while the
// stream waits. The stream must be back at command speed, and never wait
// long past the last byte; `input` is what a failure reports.
class ItemLine : public CheckedLine {
public:
    ItemLine(std::vector<TimedByte> bytes, uint32_t wedged_after_ticks, const uint8_t* input, size_t input_size);

    void send(const uint8_t* data, int length) override;
    int receive_within(int limit_ticks) override;
    void transfer_speed(uint16_t divisor) override;
    void command_speed() override { fast_ = false; }
    uint32_t ticks() override { return now_; }

    bool fast() const { return fast_; }
    uint64_t sent() const { return sent_; }

private:
    // After a poll or wait that found nothing.
    int nothing_within(uint32_t limit);

    std::vector<TimedByte> bytes_;
    size_t next_ = 0;
    uint32_t now_ = 1000;
    uint32_t silent_since_ = 1000;
    uint32_t wedged_after_;
    uint64_t idle_polls_ = 0;
    uint32_t spun_ticks_ = 0;
    uint64_t sent_ = 0;
    bool fast_ = false;
    const uint8_t* input_;
    size_t input_size_;
};

}  // namespace fuzz
