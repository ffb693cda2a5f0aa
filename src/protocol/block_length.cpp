/*
 * Holds no state of its own: length and run travel in the BlockLength passed in and returned.
 */
#include "protocol/block_length.h"

BlockLength after_verdict(BlockLength s, bool accepted, int accepts_before_doubling) {
    if (!accepted) {
        // From 1500, half is 750, so 1024 is returned.
        const int half = s.length / 2;
        return BlockLength{half < kShortestBlock ? kShortestBlock : half, 0};
    }
    if (s.length >= kBlockSize) return BlockLength{kBlockSize, 0};
    if (++s.accepted_in_a_row < accepts_before_doubling) return s;
    const int twice = s.length * 2;
    return BlockLength{twice > kBlockSize ? kBlockSize : twice, 0};
}
