// The parts of a block exchange at command speed that frame it: the block
// header the receiver looks for, and the receiver's verdict.
#include "link/block_exchange.h"

#include "link/control_bytes.h"
#include "link/elapsed_ticks.h"
#include "link/fresh_request.h"
#include "link/link_silence.h"
#include "link/pacing.h"
#include "link/probe_answer.h"
#include "link/receive_queue.h"
#include "link/uart_driver.h"
#include "pc/pc.h"

uint16_t block_checksum = 0;

namespace {

void send_marker(uint8_t second) {
    link_send_byte(SYN);
    pacing_delay();
    link_send_byte(second);
    pacing_delay();
}

// Takes queued bytes up to a header's SYN SOH or SYN SUB; its second byte,
// kHeaderFreshRequest, or -1 when the queue ran dry first.
int take_queued_header(bool& after_syn) {
    while (!queue_empty()) {
        const int byte = queue_get();
        if (!after_syn && probe_answer_at(byte)) continue;
        if (after_syn && (byte == SOH || byte == SUB)) return byte;
        if (fresh_request_at(byte)) return kHeaderFreshRequest;
        after_syn = !after_syn && byte == SYN;
    }
    return -1;
}

}  // namespace

// A SYN followed by anything but SOH or SUB is dropped with that byte, so
// SYN SYN SOH is no header.
int block_header_wait() {
    for (;;) {
        const int first = link_receive_byte();
        if (first < 0) return -1;
        if (first != SYN) continue;
        const int second = link_receive_byte();
        if (second < 0) return -1;
        if (second == SOH || second == SUB) return second;
    }
}

// The bytes already queued are looked at before the clock is first read,
// as in every wait of the link: the machine cannot see them and would
// take the unchanged clock for idleness.
int block_header_wait_within(int limit_ticks) {
    if (fresh_request_pending()) return -1;
    bool after_syn = false;
    int header = take_queued_header(after_syn);
    if (header == -1) {
        const uint32_t start = pc::bios_ticks();
        while (header == -1 && elapsed_ticks(start, pc::bios_ticks()) <= static_cast<uint32_t>(limit_ticks)) {
            header = take_queued_header(after_syn);
        }
        if (header == -1 && limit_ticks >= kSilenceTicks) note_link_silence();
    }
    return header;
}

void block_ack() {
    send_marker(ACK);
}

void block_nak() {
    send_marker(NAK);
}

void reset_block_exchange() {
    block_checksum = 0;
}
