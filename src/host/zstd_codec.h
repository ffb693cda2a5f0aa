// Compression of a block's data between two Zanthirs, with zstd: one frame
// per block, the bytes before the block as its history. The two routines
// have the shape of the link's block codec, which main.cpp installs.
//
// A block goes as one standard zstd frame with its content size and its
// content checksum; expand takes nothing else, so data that was damaged,
// made to expand beyond the room given, or expanded with other history
// than it was compressed with, is refused rather than written.
#pragma once

#include <cstdint>

namespace host {

// The compressed length of data (length bytes) in out, or -1 when it would
// not fit in capacity bytes (the block then goes raw).
int zstd_compress(const uint8_t* prefix, int prefix_length, const uint8_t* data, int length, uint8_t* out,
                  int capacity);

// The expanded length written to out, or -1 when data is not exactly one
// whole frame of the kind zstd_compress makes, expanding to at most
// capacity bytes with this prefix. Never writes more than capacity bytes.
int zstd_expand(const uint8_t* prefix, int prefix_length, const uint8_t* data, int length, uint8_t* out,
                int capacity);

}  // namespace host
