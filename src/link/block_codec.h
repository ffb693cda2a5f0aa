// Compression of a block's data between two Zanthirs. The link only calls
// it; the front end installs the codec it has (none: nothing is ever
// compressed, and this machine tells the other it cannot expand).
#pragma once

#include <cstdint>

struct BlockCodec {
    // Compresses length bytes of data into out (capacity bytes), using the
    // prefix_length bytes before the data (the same bytes the receiver holds)
    // as history. Returns the compressed length, or -1 when the result would
    // not fit in capacity (the block then goes raw).
    int (*compress)(const uint8_t* prefix, int prefix_length, const uint8_t* data, int length, uint8_t* out,
                    int capacity);
    // Expands a compressed block into out, with the same prefix. Returns the
    // expanded length, or -1 when the data are not a whole compressed block
    // or would expand beyond capacity: never more than capacity bytes are
    // written, whatever the data say.
    int (*expand)(const uint8_t* prefix, int prefix_length, const uint8_t* data, int length, uint8_t* out,
                  int capacity);
};

// The codec in use; nullptr when none is installed.
const BlockCodec* block_codec();
// It must outlive its use; nullptr removes it.
void install_block_codec(const BlockCodec* codec);
