#include "link/block_codec.h"

namespace {

const BlockCodec* installed = nullptr;

}  // namespace

const BlockCodec* block_codec() { return installed; }

void install_block_codec(const BlockCodec* codec) { installed = codec; }
