// The sending block streams: the file read block by block from its current
// position, each block sent until the receiver accepts it, at most six
// rejections per file.
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/link_commands.h"
#include "protocol/stream_progress.h"

namespace {

constexpr int kRejectionsEndingTheStream = 7;

enum class Waits { kTimed, kUntimed };

struct Sender {
    Waits waits;
    int attribute;  // progress texts; kNoProgress for none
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

// One block until it is accepted; -1 when the stream is given up. A block
// whose exchange ran out of time at the transfer speed is rejected by a
// receiver that is still there, and that verdict is awaited like any other,
// so the two sides stay in step.
int send_until_accepted(const Sender& s, int length, int* rejections, uint32_t* total) {
    show_state(s.attribute, kSendingData);
    block_send(length, block_buffer);
    show_state(s.attribute, kWaitingForRemote);
    for (;;) {
        const int verdict = await_verdict(s.waits);
        if (verdict < 0) return -1;
        if (verdict == ACK) {
            *total += static_cast<uint32_t>(length);
            show_total(s.attribute, *total);
            return 0;
        }
        if (verdict != NAK) continue;  // not a verdict: look for the next SYN
        if (++*rejections == kRejectionsEndingTheStream) return -1;
        show_state(s.attribute, kSenderError);
        block_send(length, block_buffer);
    }
}

int send_stream(int file, const Sender& s) {
    int rejections = 0;  // per file, never reset between blocks
    uint32_t total = 0;
    for (;;) {
        const int length = pc::dos_read(file, block_buffer, kBlockSize);
        if (length == 0) return 0;
        if (length < 0) return -1;  // the rest of the file cannot be read
        block_buffer[length] = 0;
        if (send_until_accepted(s, length, &rejections, &total) < 0) return -1;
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
