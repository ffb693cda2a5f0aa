// The sending block streams: the file read from its current position and
// cut into blocks whose length follows the verdicts (halved after a
// rejection, doubled again after a run of acceptances), each block's data
// sent until the receiver accepts it. A stream is given up when one piece of
// data is rejected seven times in a row, or when a verdict does not come.
#include <cstring>

#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_length.h"
#include "protocol/block_streams.h"
#include "protocol/link_commands.h"
#include "protocol/stream_progress.h"

namespace {

constexpr int kRejectionsInARowEndingTheStream = 7;

enum class Waits { kTimed, kUntimed };

struct Sender {
    Waits waits;
    int attribute;  // progress texts; kNoProgress for none
};

// The bytes read from the file and not yet accepted: block_buffer[start,
// held). held == 0 with at_end set once the file has no more.
struct Pending {
    int start = 0;
    int held = 0;
    bool at_end = false;
};

// SYN and the byte after it. The timed reads take control bytes only and
// end the stream when one does not come within 180 ticks.
int await_verdict(Waits waits) {
    for (;;) {
        const int first = waits == Waits::kTimed ? link_wait_control() : link_receive_byte();
        if (first < 0) return -1;
        if (first != SYN) continue;
        return waits == Waits::kTimed ? link_wait_control() : link_receive_byte();
    }
}

// The next verdict on the block just sent: ACK, NAK, or -1 when none came.
// A block whose exchange ran out of time at the transfer speed is rejected
// by a receiver that is still there, and that verdict is awaited like any
// other, so the two sides stay in step.
int verdict_on_block(Waits waits) {
    for (;;) {
        const int verdict = await_verdict(waits);
        if (verdict < 0) return -1;
        if (verdict == ACK || verdict == NAK) return verdict;
        // not a verdict: look for the next SYN
    }
}

// Tops the pending bytes up to a whole buffer when fewer than `wanted` are
// held: the unaccepted rest moves to the front, the file fills the room
// behind it. -1 when the file cannot be read.
int top_up(int file, Pending* p, int wanted) {
    if (p->at_end || p->held - p->start >= wanted) return 0;
    const int rest = p->held - p->start;
    std::memmove(block_buffer, block_buffer + p->start, static_cast<size_t>(rest));
    p->start = 0;
    p->held = rest;
    const int got = pc::dos_read(file, block_buffer + rest, static_cast<uint16_t>(kBlockSize - rest));
    if (got < 0) return -1;
    if (got == 0) p->at_end = true;
    p->held += got;
    block_buffer[p->held] = 0;
    return 0;
}

int send_stream(int file, const Sender& s) {
    Pending pending;
    BlockLength next;
    int rejected_in_a_row = 0;
    uint32_t total = 0;
    for (;;) {
        if (top_up(file, &pending, next.length) < 0) return -1;  // the rest of the file cannot be read
        const int held = pending.held - pending.start;
        if (held == 0) return 0;
        const int length = held < next.length ? held : next.length;
        show_state(s.attribute, rejected_in_a_row == 0 ? kSendingData : kSenderError);
        block_send(length, block_buffer + pending.start);
        show_state(s.attribute, kWaitingForRemote);
        const int verdict = verdict_on_block(s.waits);
        if (verdict < 0) return -1;
        next = after_verdict(next, verdict == ACK);
        if (verdict == NAK) {
            if (++rejected_in_a_row == kRejectionsInARowEndingTheStream) return -1;
            continue;
        }
        rejected_in_a_row = 0;
        pending.start += length;
        total += static_cast<uint32_t>(length);
        show_total(s.attribute, total);
    }
}

}  // namespace

int send_blocks_shown(int file, int attribute) {
    return send_stream(file, Sender{Waits::kTimed, attribute});
}

int send_blocks(int file) {
    return send_stream(file, Sender{Waits::kTimed, kNoProgress});
}

int send_blocks_untimed(int file) {
    return send_stream(file, Sender{Waits::kUntimed, kNoProgress});
}
