// Scripts of the other machine's side of block exchanges and block streams,
// built from the data, so that a test reads like the wire tables: the
// program as sender (the peer receives, echoes with Sync, gives verdicts)
// or as receiver (the peer sends header, length, data and checksum).
#pragma once

#include <cstdint>
#include <vector>

#include "support/fake_pc.h"

namespace test {

constexpr uint16_t kCommandSpeed = 6;

Bytes word_bytes(uint16_t value);  // high byte first
uint16_t sum16(const Bytes& data);
// A repeatable pattern of bytes of every value.
Bytes pattern_bytes(size_t size, uint8_t seed = 0);

// What the two machines bring to the speed and method agreement.
struct Agreement {
    int16_t program_divisor = 1;
    int16_t peer_divisor = 1;
    int16_t program_method = 1;  // 1 No Sync, 2 Sync
    int16_t peer_method = 1;
    uint16_t divisor() const;  // the larger of each pair
    bool sync() const;
};

// The program sends one block of data; the script ends with the checksum
// the program must send (the verdict is the test's to give).
void peer_receives_block(ScriptedLine& line, const Bytes& data, const Agreement& agreement = {});
// The header answered, the length expected and the agreement made, as a
// receiver; the ready signal is the caller's to give (or not).
void peer_agrees_as_receiver(ScriptedLine& line, uint16_t length, const Agreement& agreement = {});
// Up to and including the ready signal; then the peer falls silent.
void peer_receives_block_until_ready(ScriptedLine& line, uint16_t length, const Agreement& agreement = {});
// The verdict SYN ACK or SYN NAK, at command speed.
void peer_verdict(ScriptedLine& line, uint8_t verdict);

// `count` blocks of `length` bytes the program is to send one after the
// other, each given the same verdict.
struct BlockRun {
    int length;
    int count;
    bool accepted;
};
// The peer takes the data in the runs' blocks, each cut from the first byte
// not yet accepted; returns how many bytes were accepted in all. After the
// first rejected block the program announces Sync, and the peer echoes.
size_t peer_receives_runs(ScriptedLine& line, const Bytes& data, const std::vector<BlockRun>& runs,
                          const Agreement& agreement = {});

// The peer sends one block (header included) announcing `length` bytes and
// sending `data` (normally the same length) and `checksum` (normally the
// sum of data); the script ends with the program's end signal expected and
// the checksum sent. With Sync the program's echo of each byte is expected.
struct SentBlock {
    Bytes data;
    int length = -1;         // announced; -1: the size of data
    int checksum = -1;       // sent; -1: the sum of data
};
void peer_sends_block(ScriptedLine& line, const SentBlock& block, const Agreement& agreement = {});
// Header to ready signal, then `sent` of the data bytes, then silence.
void peer_sends_part_of_block(ScriptedLine& line, const Bytes& data, size_t sent, const Agreement& agreement = {});
// The program's verdict expected.
void expect_verdict(ScriptedLine& line, uint8_t verdict);

// The six date and time bytes of packed DOS time and date words.
Bytes file_time_bytes(uint16_t time, uint16_t date);
uint16_t dos_time(int hour, int minute, int second);
uint16_t dos_date(int year, int month, int day);

}  // namespace test
