// The receiving block streams: blocks taken until the end-of-data marker,
// each accepted block written to the file or the printer, each rejected one
// answered SYN NAK for the sender to send again.
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/link_commands.h"
#include "protocol/request_server.h"
#include "protocol/request_waits.h"
#include "protocol/stream_progress.h"
#include "screen/printer.h"

namespace {

uint32_t g_received_total = 0;

enum class Sink { kFile, kPrinter };

struct Receiver {
    Sink sink;
    int file;
    int attribute;  // progress texts; kNoProgress for none
    bool timed;     // the serving machine's stream: every header awaited 180 ticks
};

// Write errors are not detected: the block is acknowledged all the same.
void store(const Receiver& r, int length) {
    if (r.sink == Sink::kFile) {
        pc::dos_write(r.file, block_buffer, static_cast<uint16_t>(length));
        return;
    }
    for (int i = 0; i < length; ++i) printer_put_char(block_buffer[i]);
}

// The serving machine hears a fresh request among the bytes ahead of a
// header: the requester gave the stream up and asks anew, and is served at
// once rather than after the stream's time limit.
int await_header(const Receiver& r, bool sender_silent) {
    if (!r.timed && !sender_silent) return block_header_wait();
    if (!r.timed) return block_header_wait_within(kControlWaitTicks);
    int letter = -1;
    const int header = block_header_wait_within(kControlWaitTicks, request_letter_served, &letter);
    if (header == kHeaderFreshRequest) note_fresh_request(letter);
    return header;
}

// The sender resends a rejected block at once, so after a block whose
// sender fell silent the next header is awaited for 180 ticks only. A
// sender silent before a block's data has no block in flight to send
// again: the serving machine's stream ends there.
int receive_stream(const Receiver& r) {
    g_received_total = 0;
    bool last_rejected = false;
    bool sender_silent = false;
    for (;;) {
        const int header = await_header(r, sender_silent);
        if (header < 0) return r.timed ? kStreamSenderSilent : -1;
        // A sender ends a stream right after a rejection only when it gives
        // the file up.
        if (header == SUB) return last_rejected ? -1 : 0;
        show_state(r.attribute, kReceivingData);
        const BlockResult block = block_receive(block_buffer);
        if (r.timed && block.sender_silent && block.before_data) return kStreamSenderSilent;
        sender_silent = block.sender_silent;
        last_rejected = !block.matched;
        if (block.matched) {
            store(r, block.length);
            g_received_total += static_cast<uint32_t>(block.length);
            show_state(r.attribute, kWaitingForRemote);
            show_total(r.attribute, g_received_total);
            block_ack();
        } else {
            show_state(r.attribute, kReceiverError);
            block_nak();
        }
    }
}

}  // namespace

int receive_blocks_shown(int file, int attribute) {
    return receive_stream(Receiver{Sink::kFile, file, attribute, false});
}

int receive_blocks_to_file(int file) {
    return receive_stream(Receiver{Sink::kFile, file, kNoProgress, false});
}

int receive_blocks_to_printer() {
    return receive_stream(Receiver{Sink::kPrinter, -1, kNoProgress, false});
}

int serve_blocks_to_file(int file) {
    return receive_stream(Receiver{Sink::kFile, file, kNoProgress, true});
}

int serve_blocks_to_printer() {
    return receive_stream(Receiver{Sink::kPrinter, -1, kNoProgress, true});
}

uint32_t stream_received_total() {
    return g_received_total;
}

void reset_block_streams() {
    g_received_total = 0;
}
