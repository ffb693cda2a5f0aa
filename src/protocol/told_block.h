// A short block of data one side tells the other at command speed, checked:
//   STX kind length2 data[length] crc4
// the CRC-32 over the bytes from kind on, numbers high byte first. The
// taker answers ACK for a block that checks and NAK for one damaged or
// missing, which goes again a few times; the teller confirms the ACK with
// an ACK of its own, after which the exchange goes on.
#pragma once

#include <cstdint>

constexpr int kToldBlockMost = 8192;

// 0 once the other side took the block (its ACK came and was confirmed),
// -1 when it never said so.
int tell_block(uint8_t kind, const uint8_t* data, int length);
// first: a byte already received (-1: none). The block's length, with its
// data in data (at most `most` bytes), or -1 when none came whole.
int take_block(int first, uint8_t kind, uint8_t* data, int most);
// The block's bytes as tell_block sends them, into out (length + 8 bytes).
int write_block(uint8_t kind, const uint8_t* data, int length, uint8_t* out);
