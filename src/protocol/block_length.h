// The length of the next block a sending stream cuts: it halves after a
// rejected block (down to kShortestBlock) so that a noisy line still lets
// blocks through, and doubles again (up to kBlockSize) after a run of
// accepted ones. On a clean line every block is kBlockSize long.
#pragma once

#include "link/block_exchange.h"

constexpr int kShortestBlock = 1024;
// Accepted blocks in a row, at one length, before the length doubles.
constexpr int kAcceptsBeforeDoubling = 12;

struct BlockLength {
    int length = kBlockSize;
    int accepted_in_a_row = 0;  // at this length
};

// The length after the verdict on a block of s.length bytes. (The run is a
// parameter so that the choice of it can be measured; the stream uses the
// constant.)
BlockLength after_verdict(BlockLength s, bool accepted, int accepts_before_doubling = kAcceptsBeforeDoubling);
