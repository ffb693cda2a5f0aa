// The receiving block streams: blocks taken until the end-of-data marker,
// each accepted block written to the file or the printer, each rejected one
// answered SYN NAK for the sender to send again.
#include "link/exchange_report.h"
#include "link/running_total.h"
#include "pc/pc.h"
#include "printer/printer.h"
#include "protocol/block_streams.h"
#include "protocol/link_commands.h"
#include "link/fresh_request.h"

namespace {

uint32_t g_received_total = 0;

enum class Sink { kFile, kPrinter };

struct Receiver {
    Sink sink;
    int file;
    bool shown;  // the operator here watches: state and total reported
    bool timed;  // the serving machine's stream: every header awaited 180 ticks
};

void report_state(const Receiver& r, TransferState state) {
    if (r.shown) exchange_report().transfer_state(state);
}

// Write errors are not detected: the block is acknowledged all the same.
void store(const Receiver& r, int length) {
    if (r.sink == Sink::kFile) {
        pc::dos_write(r.file, block_buffer, static_cast<uint16_t>(length));
        return;
    }
    for (int i = 0; i < length; ++i) printer_put_char(block_buffer[i]);
}

// The serving machine's header waits also hear a fresh request from a
// requester that gave the stream up (kHeaderFreshRequest), so it is served
// at once rather than after the stream's time limit.
int await_header(const Receiver& r, bool limited) {
    return r.timed || limited ? block_header_wait_within(kControlWaitTicks) : block_header_wait();
}

// The sender sends the next block (or resends a rejected one) as soon as
// it has the verdict, so once the stream has begun every header is awaited
// for 180 ticks only: a sender that has gone then ends the stream instead
// of holding this machine. A sender silent before a block's data has no
// block in flight to send again: the serving machine's stream ends there.
int receive_stream(const Receiver& r) {
    g_received_total = 0;
    bool last_rejected = false;
    bool begun = false;
    for (;;) {
        const int header = await_header(r, begun);
        if (header < 0) return r.timed ? kStreamSenderSilent : kStreamGivenUp;
        // A sender ends a stream right after a rejection only when it gives
        // the file up.
        if (header == SUB) return last_rejected ? kStreamGivenUp : kStreamDone;
        report_state(r, TransferState::kReceiving);
        RunningTotal running(g_received_total);
        const BlockResult block = block_receive(block_buffer, r.shown ? &running : nullptr);
        if (r.timed && block.sender_silent && block.before_data) return kStreamSenderSilent;
        if (r.timed && fresh_request_pending()) return kStreamSenderSilent;  // the requester asked anew
        begun = true;
        last_rejected = !block.matched;
        if (block.matched) {
            store(r, block.length);
            g_received_total += static_cast<uint32_t>(block.length);
            report_state(r, TransferState::kWaitingForRemote);
            if (r.shown) exchange_report().transfer_total(g_received_total);
            block_ack();
        } else {
            report_state(r, TransferState::kReceivedDamaged);
            if (running.reported()) exchange_report().transfer_total(g_received_total);
            block_nak();
        }
    }
}

}  // namespace

int receive_blocks_shown(int file) {
    return receive_stream(Receiver{Sink::kFile, file, true, false});
}

int receive_blocks_to_file(int file) {
    return receive_stream(Receiver{Sink::kFile, file, false, false});
}

int receive_blocks_to_printer() {
    return receive_stream(Receiver{Sink::kPrinter, -1, false, false});
}

int serve_blocks_to_file(int file) {
    return receive_stream(Receiver{Sink::kFile, file, false, true});
}

int serve_blocks_to_printer() {
    return receive_stream(Receiver{Sink::kPrinter, -1, false, true});
}

uint32_t stream_received_total() {
    return g_received_total;
}

void set_stream_received_total(uint32_t total) {
    g_received_total = total;
}

void reset_block_streams() {
    g_received_total = 0;
}
