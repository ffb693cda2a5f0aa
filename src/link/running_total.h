// A shown transfer's running total while a block's data move: the bytes of
// the blocks accepted before it and those of the block moved so far, told
// to the exchange report a few times a second. The data loops call it
// after every byte; it looks at the clock only every kBytesBetweenLooks
// bytes, and the first look only starts the count of ticks, so a block
// that moves in a moment draws nothing more than it did.
#pragma once

#include <cstdint>

class RunningTotal {
public:
    static constexpr int kBytesBetweenLooks = 16;
    // About a fifth of a second.
    static constexpr uint32_t kTicksBetweenReports = 4;

    explicit RunningTotal(uint32_t before_block) : before_block_(before_block) {}

    void moved(int bytes_in_block) {
        if (bytes_in_block % kBytesBetweenLooks == 0) look(bytes_in_block);
    }
    // Whether a report during the block showed bytes that were not yet
    // accepted (after a rejection the accepted total is shown again).
    bool reported() const { return reported_; }

private:
    void look(int bytes_in_block);

    uint32_t before_block_;
    uint32_t last_tick_ = 0;
    bool counting_ = false;
    bool reported_ = false;
};
