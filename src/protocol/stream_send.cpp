// The sending block streams: the file read from its current position and
// cut into blocks whose length follows the verdicts (halved after a
// rejection, doubled again after a run of acceptances), each block's data
// sent until the receiver accepts it. A stream is given up when one piece of
// data is rejected seven times in a row, or when a verdict does not come.
// Each block announces the method the line's record calls for
// (protocol/line_evidence.h): Sync once the line has flipped a bit.
#include <cstring>

#include "link/block_answers.h"
#include "link/exchange_report.h"
#include "link/running_total.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_length.h"
#include "protocol/block_streams.h"
#include "protocol/line_evidence.h"
#include "protocol/link_commands.h"

namespace {

constexpr int kRejectionsInARowEndingTheStream = 7;
// The receiver answers a block's checksum at once.
constexpr int kCutVerdictTicks = 18;

enum class Waits { kTimed, kUntimed };

struct Sender {
    Waits waits;
    bool shown;  // the operator here watches: state and total reported
};

void report_state(const Sender& s, TransferState state) {
    if (s.shown) exchange_report().transfer_state(state);
}

// The bytes read from the file and not yet accepted: block_buffer[start,
// held). held == 0 with at_end set once the file has no more.
struct Pending {
    int start = 0;
    int held = 0;
    bool at_end = false;
};

// The bytes a verdict is read from: first any already taken off the line
// (at most two), then the line. The timed reads take control bytes only
// and end the stream when one does not come within 180 ticks.
struct VerdictBytes {
    Waits waits;
    int held[2] = {0, 0};
    int count = 0;
    int next = 0;

    int read() {
        for (;;) {
            if (next >= count) return waits == Waits::kTimed ? link_wait_control() : link_receive_byte();
            const int byte = held[next++];
            if (waits == Waits::kUntimed || byte == ACK || byte == NAK || byte == SOH || byte == SYN) return byte;
        }
    }
};

// The next verdict: SYN, then ACK or NAK; -1 when none came. A SYN followed
// by anything else is passed over. A block whose exchange ran out of time
// at the transfer speed is rejected by a receiver that is still there, and
// that verdict is awaited like any other, so the two sides stay in step.
int scan_verdict(VerdictBytes& bytes) {
    for (;;) {
        const int first = bytes.read();
        if (first < 0) return -1;
        if (first != SYN) continue;
        const int second = bytes.read();
        if (second < 0) return -1;
        if (second == ACK || second == NAK) return second;
    }
}

int verdict_on_block(Waits waits) {
    VerdictBytes bytes{waits};
    return scan_verdict(bytes);
}

// A block whose receiver took a shorter length cannot be accepted. Its
// SYN NAK comes at once (it may have come before the checksum, its SYN
// lost at the transfer speed), with whatever of the data reached the
// receiver after its end signal: all of it is let pass until the line is
// quiet, so that none of it is read as the answer to the next header.
int verdict_on_cut_block() {
    int byte = link_wait_byte(kCutVerdictTicks);
    while (byte >= 0) byte = link_wait_byte(kLineQuietTicks);
    return NAK;
}

int next_byte(Waits waits) {
    return waits == Waits::kTimed ? link_wait_byte(kControlWaitTicks) : link_receive_byte();
}

// The verdict on a block whose checksum went out. A receiver of this
// design sends nothing between the end signal and the verdict, and bytes
// that were waiting before the checksum went out are dropped, so the two
// bytes after it are SYN and ACK or NAK; one bit flipped in either still
// leaves the verdict plain (ACK and NAK differ in three bits), where a scan
// for SYN would miss it and wait out the time limit. That holds for a SYN
// whose flipped bit made it ACK too. Anything further off is scanned.
int verdict_after_checksum(Waits waits) {
    VerdictBytes bytes{waits};
    for (int& byte : bytes.held) {
        byte = next_byte(waits);
        if (byte < 0) return -1;
    }
    bytes.count = 2;
    const int first = bytes.held[0];
    const int second = bytes.held[1];
    if (near_byte(first, SYN)) {
        if (near_byte(second, ACK)) return ACK;
        if (near_byte(second, NAK)) return NAK;
    }
    return scan_verdict(bytes);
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
        if (top_up(file, &pending, next.length) < 0) return kStreamGivenUp;  // the rest of the file cannot be read
        const int held = pending.held - pending.start;
        if (held == 0) return kStreamDone;
        const int length = held < next.length ? held : next.length;
        report_state(s, rejected_in_a_row == 0 ? TransferState::kSending : TransferState::kSendingAgain);
        const int16_t method = sending_method();
        RunningTotal running(total);
        const int sent = block_send(length, block_buffer + pending.start, method, s.shown ? &running : nullptr);
        report_state(s, TransferState::kWaitingForRemote);
        const int verdict = sent == kBlockRefused  ? NAK
                            : sent == kBlockSent   ? verdict_after_checksum(s.waits)
                            : sent == kBlockCutShort ? verdict_on_cut_block()
                                                   : verdict_on_block(s.waits);
        if (verdict < 0) return kStreamGivenUp;
        next = after_verdict(next, verdict == ACK);
        note_block_verdict(length, method, verdict == ACK);
        if (verdict == NAK) {
            if (running.reported()) exchange_report().transfer_total(total);
            if (++rejected_in_a_row == kRejectionsInARowEndingTheStream) return kStreamGivenUp;
            continue;
        }
        rejected_in_a_row = 0;
        pending.start += length;
        total += static_cast<uint32_t>(length);
        if (s.shown) exchange_report().transfer_total(total);
    }
}

}  // namespace

int send_blocks_shown(int file) {
    return send_stream(file, Sender{Waits::kTimed, true});
}

int send_blocks(int file) {
    return send_stream(file, Sender{Waits::kTimed, false});
}

int send_blocks_untimed(int file) {
    return send_stream(file, Sender{Waits::kUntimed, false});
}
