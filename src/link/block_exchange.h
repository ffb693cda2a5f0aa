// One block exchange: speed and method agreement, data at the transfer speed,
// checksum; both sides.
#pragma once

#include <cstdint>

constexpr int kBlockSize = 16384;

// The results below are named. -1 is the plain failure, as everywhere;
// every other result has a value of its own (the streams' too), so that
// one read in the wrong place is not taken for another.

// A shown transfer's running total (link/running_total.h), told while the
// data move; nullptr for a transfer nobody watches.
class RunningTotal;

// Sender: steps up to the checksum; the caller awaits the verdict (bytes
// that were waiting before the checksum's last byte went out are dropped).
// own_method is the method this side announces (the settings' unless the
// caller asks for Sync). With Sync the echoes are compared with the data:
// a block that arrived otherwise is sent a checksum that cannot match, so
// the receiver rejects it.
// kBlockSent when the checksum went out; kBlockUnanswered when the
// receiver stopped answering after its ACK (180 ticks at any step from the
// agreement to the end signal): the UART is then at command speed with its
// interrupt on, no checksum was sent, and the block is to be taken as rejected (a receiver
// that is still there answers SYN NAK). As on the receiving side, bytes
// already waiting when a step went out are not taken as its answer.
// kBlockRefused when the receiver refused the agreement (its SYN NAK came
// where the ready signal was awaited): that was the block's verdict.
// The same when the receiver answered SYN NAK, at command speed, where
// the end signal was awaited: it took a longer length than was sent (a
// flipped bit in the length word) and its wait for the rest ran out; and
// when, with Sync, its echoes stopped after one that differed: it took a
// shorter length, and its verdict came back among the echoes.
// kBlockCutShort when the receiver's end signal came before the last data
// byte went out (it took a shorter length): the rest was not sent, and the
// checksum sent cannot match, so its verdict is SYN NAK; bytes already
// waiting are kept, for the verdict may come before the checksum is out.
// The header is sent again while the receiver gives no answer to it (a
// garbled header), until 180 ticks have passed.
constexpr int kBlockSent = 0;
constexpr int kBlockUnanswered = -1;
constexpr int kBlockRefused = -2;
constexpr int kBlockCutShort = -6;
int block_send(int length, const uint8_t* data, int16_t own_method, RunningTotal* shown = nullptr);
// Receiver: scans for SYN SOH or SYN SUB without a time limit; returns SOH
// or SUB, or -1 when the other machine had already fallen silent and still
// sent no header (link/link_silence.h).
int block_header_wait();
// The same scan within a number of ticks from the call; -1 when no header
// came (the sender fell silent). While the serving machine watches for
// fresh requests (link/fresh_request.h), one among the bytes ahead of a
// header is kHeaderFreshRequest: the requester gave the stream up.
constexpr int kHeaderFreshRequest = -4;
int block_header_wait_within(int limit_ticks);
struct BlockResult {
    int length;                  // bytes stored in the buffer (0 when none)
    bool matched;                // checksums agreed
    bool sender_silent = false;  // a wait at the transfer speed ran out
    bool before_data = false;    // ... before the data: no block was in flight
};
// Receiver, after SOH: buffer of kBlockSize bytes. A length of 0 or more
// than kBlockSize is refused like a divisor the settings do not offer
// (below); a block
// whose sender stopped answering (180 ticks at any step from the length to
// the checksum), after which the UART is at command speed and interrupts
// are on. A block whose sender announces a divisor or method the settings
// do not offer is refused before the data, at command speed: it never
// matches and the speed is not changed (the caller's SYN NAK then comes
// where the sender awaits the ready signal). The sender's answers are taken
// only from bytes that arrive after the step they answer went out: bytes
// already waiting in the queue then are dropped.
BlockResult block_receive(uint8_t* buffer, RunningTotal* shown = nullptr);
void block_ack();
void block_nak();
// Checksum of the last block moved.
extern uint16_t block_checksum;
// No block moved yet (checksum 0).
void reset_block_exchange();
