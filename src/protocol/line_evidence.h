// What the blocks sent so far say about the line, kept from one stream to
// the next. The 16-bit sum of a block misses two flipped bits that cancel
// out, so once the line has flipped a bit (a rejected block), blocks go with
// Sync, whose echoes the sender compares with what it sent, until a long
// run of echoed data has come through untouched.
#pragma once

#include <cstdint>

// Accepted Sync data, with no rejection among them, after which the line is
// trusted again.
constexpr uint32_t kCleanBytesToTrustTheLine = 1048576;

// The method the next block announces: Sync while the line is suspect,
// otherwise the settings' method.
int16_t sending_method();
// The verdict on a block of `length` bytes sent with `method`.
void note_block_verdict(int length, int16_t method, bool accepted);
// A line not yet suspected.
void reset_line_evidence();
