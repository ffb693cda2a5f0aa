/*
 * Writes the other computer's half of a block transfer as steps on a ScriptedLine. The functions
 * only queue steps, so they must be called in the order of the conversation. A block goes: SYN
 * SOH, ACK, length, the exchange of divisors and methods, ready signal, data, end signal,
 * checksum, and then a verdict queued by a separate call. Data and its echoes use the agreed
 * speed, as does the peer's ready signal; its other bytes use kCommandSpeed.
 */
#include "support/peer_scripts.h"

#include <gtest/gtest.h>

namespace test {

namespace {

constexpr uint8_t SOH = 0x01, ACK = 0x06, NAK = 0x15, SYN = 0x16;
constexpr uint8_t kSignal = 0x06;  // the ready and end signals

// The side that receives the data speaks first, here the peer; in agreement_as_sender() it is the
// program. Each answer waits for the other side's word, divisors before methods.
void agreement_as_receiver(ScriptedLine& line, const Agreement& a) {
    line.reply(word_bytes(static_cast<uint16_t>(a.peer_divisor)), kCommandSpeed)
        .expect(word_bytes(static_cast<uint16_t>(a.program_divisor)))
        .reply(word_bytes(static_cast<uint16_t>(a.peer_method)), kCommandSpeed)
        .expect(word_bytes(static_cast<uint16_t>(a.program_method)));
}

void agreement_as_sender(ScriptedLine& line, const Agreement& a) {
    line.expect(word_bytes(static_cast<uint16_t>(a.program_divisor)))
        .reply(word_bytes(static_cast<uint16_t>(a.peer_divisor)), kCommandSpeed)
        .expect(word_bytes(static_cast<uint16_t>(a.program_method)))
        .reply(word_bytes(static_cast<uint16_t>(a.peer_method)), kCommandSpeed);
}

void header_to_ready_as_sender(ScriptedLine& line, uint16_t length, const Agreement& a) {
    line.reply({SYN, SOH}, kCommandSpeed).expect({ACK}).reply(word_bytes(length), kCommandSpeed);
    agreement_as_sender(line, a);
    line.expect({kSignal});  // the program's ready signal
}

}  // namespace

Bytes word_bytes(uint16_t value) {
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
}

uint16_t sum16(const Bytes& data) {
    uint32_t sum = 0;
    for (uint8_t b : data) sum += b;
    return static_cast<uint16_t>(sum & 0xFFFF);
}

Bytes pattern_bytes(size_t size, uint8_t seed) {
    Bytes out(size);
    uint32_t x = 0x9E3779B9u ^ seed;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // The middle bits are taken because the low bits of such a generator repeat after a few
        // steps. The same seed gives the same bytes on each run.
        out[i] = static_cast<uint8_t>(x >> 16);
    }
    return out;
}

uint16_t Agreement::divisor() const {
    // The larger divisor is the slower speed, so 1 against 6 gives 6 and both sides can keep up.
    return static_cast<uint16_t>(program_divisor > peer_divisor ? program_divisor : peer_divisor);
}

bool Agreement::sync() const {
    // The larger method wins as well: 1 against 2 gives 2, which means Sync.
    return (program_method > peer_method ? program_method : peer_method) != 1;
}

void peer_receives_block(ScriptedLine& line, const Bytes& data, const Agreement& a) {
    peer_receives_block_until_ready(line, static_cast<uint16_t>(data.size()), a);
    if (a.sync()) {
        // Each byte must be echoed before the next one counts, so the script holds one pair of
        // steps per byte.
        for (uint8_t b : data) line.expect({b}).reply({b}, a.divisor());
    } else {
        line.expect(data);
    }
    // Released as soon as the last data byte matches; the program must be back at kCommandSpeed
    // when it reads this, or it arrives garbled.
    line.reply({kSignal}, kCommandSpeed);  // the end signal
    line.expect(word_bytes(sum16(data)));
}

void peer_agrees_as_receiver(ScriptedLine& line, uint16_t length, const Agreement& a) {
    line.expect({SYN, SOH}).reply({ACK}, kCommandSpeed).expect(word_bytes(length));
    agreement_as_receiver(line, a);
}

void peer_receives_block_until_ready(ScriptedLine& line, uint16_t length, const Agreement& a) {
    peer_agrees_as_receiver(line, length, a);
    line.reply({kSignal}, a.divisor());  // the ready signal, at the transfer speed
}

void peer_verdict(ScriptedLine& line, uint8_t verdict) {
    line.reply({SYN, verdict}, kCommandSpeed);
}

// Returns how many bytes were accepted. A refused block does not move the position, so the next
// one starts at the same byte: 128 accepted, 128 refused and 128 accepted end at 256.
size_t peer_receives_runs(ScriptedLine& line, const Bytes& data, const std::vector<BlockRun>& runs,
                          const Agreement& agreement) {
    // A copy that a refusal can change: program method 2 makes sync() true whatever the peer's
    // method is.
    Agreement a = agreement;
    size_t at = 0;
    for (const BlockRun& run : runs) {
        for (int i = 0; i < run.count; ++i) {
            const size_t length = static_cast<size_t>(run.length);
            if (length > data.size() - at) {
                ADD_FAILURE() << "a run's block of " << length << " bytes reaches past the data";
                return at;
            }
            peer_receives_block(line, Bytes(data.begin() + static_cast<long>(at),
                                            data.begin() + static_cast<long>(at + length)), a);
            peer_verdict(line, run.accepted ? ACK : NAK);
            if (run.accepted) at += length;
            else a.program_method = 2;  // the rest of the stream goes with Sync
        }
    }
    return at;
}

void peer_sends_block(ScriptedLine& line, const SentBlock& block, const Agreement& a) {
    // A negative length or checksum stands for the true one; other values let a test announce a
    // wrong one.
    const uint16_t length = static_cast<uint16_t>(block.length < 0 ? block.data.size() : block.length);
    header_to_ready_as_sender(line, length, a);
    if (a.sync()) {
        for (uint8_t b : block.data) line.reply({b}, a.divisor()).expect({b});
    } else {
        line.reply(block.data, a.divisor());
    }
    line.expect({kSignal});  // the program's end signal
    const uint16_t checksum = static_cast<uint16_t>(block.checksum < 0 ? sum16(block.data) : block.checksum);
    line.reply(word_bytes(checksum), kCommandSpeed);
}

void peer_sends_part_of_block(ScriptedLine& line, const Bytes& data, size_t sent, const Agreement& a) {
    // The full length is announced though only the first sent bytes follow, with no end signal or
    // checksum. sent must not exceed the size of data.
    header_to_ready_as_sender(line, static_cast<uint16_t>(data.size()), a);
    for (size_t i = 0; i < sent; ++i) {
        line.reply({data[i]}, a.divisor());
        if (a.sync()) line.expect({data[i]});
    }
}

void expect_verdict(ScriptedLine& line, uint8_t verdict) {
    line.expect({SYN, verdict});
}

// Splits the packed words into one byte per field, lowest bits first: half seconds count, minute,
// hour, then day, month and years since 1980.
Bytes file_time_bytes(uint16_t time, uint16_t date) {
    return {static_cast<uint8_t>(time & 0x1F),        static_cast<uint8_t>((time >> 5) & 0x3F),
            static_cast<uint8_t>(time >> 11),         static_cast<uint8_t>(date & 0x1F),
            static_cast<uint8_t>((date >> 5) & 0x0F), static_cast<uint8_t>(date >> 9)};
}

uint16_t dos_time(int hour, int minute, int second) {
    // Seconds are kept in steps of two, so 31 is stored as 15 and reads back as 30.
    return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

uint16_t dos_date(int year, int month, int day) {
    // Seven bits hold the year, so it must be from 1980 to 2107.
    return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}

}  // namespace test
