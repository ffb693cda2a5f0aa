// The checked stream between two Zanthirs: one file's bytes, both sides.
// An opening at command speed agrees the transfer speed, the method and
// compression and where the data start; the data then cross at the transfer
// speed in CRC-32 frames with selective repeat; a checked end and the
// receiver's status close it. Every wait has a time limit, after which both
// sides meet at command speed, where the receiver's status decides (done, go
// on from there, or given up). The wire itself is in link/checked_wire.h.
//
// The stream knows no files: it reads from a source and writes to a sink,
// and moves bytes through a line (the UART's, link/checked_uart_line.h, or a
// test's).
#pragma once

#include <cstdint>

#include "link/exchange_report.h"

// The line, its two speeds and the clock, as the stream uses them.
class CheckedLine {
public:
    // Sends the bytes at the current speed (blocking while the line holds
    // the writer back).
    virtual void send(const uint8_t* data, int length) = 0;
    // The next byte received within limit_ticks (0: only one already
    // waiting); -1 when none came.
    virtual int receive_within(int limit_ticks) = 0;
    virtual void transfer_speed(uint16_t divisor) = 0;
    virtual void command_speed() = 0;
    // BIOS clock ticks (about 18.2 a second).
    virtual uint32_t ticks() = 0;
    // A byte skipped at command speed while no record was being read: true
    // when it began a fresh request of the requesting machine (which gave the
    // stream up); the stream then ends as if the other side fell silent.
    virtual bool fresh_request(int /*byte*/) { return false; }
    virtual bool fresh_request_pending() { return false; }
    // A wait of the silence limit ran out: the other machine has gone.
    virtual void note_silence() {}
    // After this side changed speed on the other's record: the moment the
    // other side may still take to change its own, since a line that cannot
    // tell when the other end read its bytes waits a margin before it does.
    virtual void await_other_speed_change() {}
    // The operator asked to cancel the transfer and confirmed (polled often).
    virtual bool cancel_asked() { return false; }
    // This program has been asked to end (a signal): a receiver stops and
    // tells the sender it can take no more, keeping what it holds.
    virtual bool ending() { return false; }

protected:
    ~CheckedLine() = default;
};

// The file being sent: its bytes from any offset, its size, date and time.
class CheckedSource {
public:
    // Bytes read at offset (fewer only at the end); -1 when it cannot be read.
    virtual int read(uint32_t offset, uint8_t* data, int length) = 0;
    uint32_t size = 0;
    uint16_t time_word = 0;
    uint16_t date_word = 0;

protected:
    ~CheckedSource() = default;
};

// Where the received bytes go, always in order: offset is the number of
// bytes already written, except where a new round starts over from 0.
class CheckedSink {
public:
    // 0 when all were written, -1 otherwise.
    virtual int write(uint32_t offset, const uint8_t* data, int length) = 0;
    // The sender's offer arrived (its size, date and time identify the copy).
    // The receiver's kept part of this copy, if any: its length and CRC-32;
    // false when none.
    virtual bool kept_part(uint32_t /*size*/, uint16_t /*time*/, uint16_t /*date*/, uint32_t* /*length*/,
                           uint32_t* /*crc*/) {
        return false;
    }
    // The sender confirmed the kept part: its bytes are the stream's first
    // `length` (the sink puts them in place); -1 when that failed.
    virtual int take_up_kept_part(uint32_t /*length*/) { return -1; }
    // The kept part did not match the sender's file, or was not taken up.
    virtual void drop_kept_part() {}

protected:
    ~CheckedSink() = default;
};

// How the stream tells its progress (the shown variants report it to the
// exchange report). Every call returns at once.
class CheckedProgress {
public:
    virtual void state(TransferState) {}
    // Bytes through so far: acknowledged (sender), held in order (receiver).
    virtual void total(uint32_t) {}

protected:
    ~CheckedProgress() = default;
};

struct BlockCodec;

struct CheckedSettings {
    int16_t divisor;  // this side's transfer speed (link/link_settings.h)
    int16_t method;   // kMethodNoSync or kMethodSync
    // The codec this side has (link/block_codec.h); nullptr: it neither
    // compresses nor expands.
    const BlockCodec* codec = nullptr;
    // The sender of print data: a receiver held up by its printer answers
    // once it can, so a sender that has lost it asks on (until the operator
    // cancels) instead of giving the file up.
    bool untimed = false;
};

// Results, as the block streams name theirs (protocol/block_streams.h).
constexpr int kCheckedDone = 0;
constexpr int kCheckedGivenUp = -1;
constexpr int kCheckedSilent = -3;  // the other side never answered, or went
constexpr int kCheckedCancelled = -5;

// The sender, from the source's start (or the end of the receiver's kept
// part) to its end. Returns at command speed.
int checked_send(CheckedLine& line, CheckedSource& source, const CheckedSettings& settings,
                 CheckedProgress* progress);

struct CheckedReceived {
    uint32_t held = 0;        // bytes written in order
    uint32_t size = 0;        // the size the sender offered
    uint16_t time_word = 0;   // ... its date and time
    uint16_t date_word = 0;
    bool offered = false;     // an offer arrived at all
    bool marker_seen = false; // the sender's end-of-data marker (SYN SUB) was taken
};

// The receiver: awaits the offer first_wait_ticks. Returns at command
// speed; what it held and learnt is in *received.
int checked_receive(CheckedLine& line, CheckedSink& sink, const CheckedSettings& settings, int first_wait_ticks,
                    CheckedProgress* progress, CheckedReceived* received);
