#include "host/zstd_codec.h"

#include <zstd.h>

#include <climits>
#include <cstddef>

namespace host {

namespace {

// Thousands of times faster than the fastest serial line, even for blocks
// of a few hundred bytes, and the best ratio of the fast levels.
constexpr int kLevel = 3;
// How much of the history the compressor looks at: the bytes just before
// the block, where repeats are most likely. Hashing the history costs time
// for every block, and more than this gains little, so it is bounded; the
// expander takes all it is given, which holds these bytes as its tail.
constexpr int kHistoryBytes = 64 * 1024;
// The largest window a frame may ask for. Ours ask for at most this; a
// frame asking for more is not one of ours.
constexpr int kWindowLog = 20;

// The frame header's descriptor byte, after the magic number.
constexpr uint8_t kSingleSegment = 0x20;
constexpr uint8_t kReservedBit = 0x08;
constexpr uint8_t kChecksumFlag = 0x04;
constexpr uint8_t kDictionaryIdField = 0x03;
// A dictionary begins with this; history that does must not be taken for one.
constexpr uint32_t kDictionaryMagic = 0xEC30A437;

uint32_t read_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

struct History {
    const uint8_t* bytes;
    size_t length;
};

// The last `most` bytes of the prefix, as raw history. zstd reads history
// of eight bytes or more that opens with the dictionary magic as a
// dictionary, so such history starts one byte later (the compressor and
// the expander both do this, and the expander's history still ends in the
// compressor's).
History history_of(const uint8_t* prefix, int prefix_length, int most) {
    if (!prefix || prefix_length <= 0) return {nullptr, 0};
    int length = prefix_length < most ? prefix_length : most;
    const uint8_t* bytes = prefix + (prefix_length - length);
    if (length >= 8 && read_le32(bytes) == kDictionaryMagic) {
        ++bytes;
        --length;
    }
    return {bytes, static_cast<size_t>(length)};
}

ZSTD_CCtx* make_compressor() {
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    if (!cctx) return nullptr;
    if (ZSTD_isError(ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, kLevel)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, kWindowLog)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, 1))) {
        ZSTD_freeCCtx(cctx);
        return nullptr;
    }
    return cctx;
}

// Made once and kept for the life of the process: a block reuses the
// working memory of the one before.
ZSTD_CCtx* compressor() {
    static ZSTD_CCtx* const cctx = make_compressor();
    return cctx;
}

ZSTD_DCtx* expander() {
    static ZSTD_DCtx* const dctx = ZSTD_createDCtx();
    return dctx;
}

// Whether the frame header is one zstd_compress writes: no dictionary, a
// content checksum, and a window of at most 2^kWindowLog (a single-segment
// frame's window is its content, bounded by the caller's capacity).
bool header_is_ours(const uint8_t* data, int length) {
    if (length < 6 || read_le32(data) != ZSTD_MAGICNUMBER) return false;
    const uint8_t descriptor = data[4];
    if ((descriptor & (kReservedBit | kDictionaryIdField)) != 0 || (descriptor & kChecksumFlag) == 0) return false;
    if ((descriptor & kSingleSegment) != 0) return true;
    const uint8_t window = data[5];
    const uint64_t base = uint64_t{1} << (10 + (window >> 3));
    return base + (base >> 3) * (window & 7) <= (uint64_t{1} << kWindowLog);
}

}  // namespace

int zstd_compress(const uint8_t* prefix, int prefix_length, const uint8_t* data, int length, uint8_t* out,
                  int capacity) {
    if (length < 0 || capacity <= 0 || (length > 0 && !data) || !out) return -1;
    ZSTD_CCtx* cctx = compressor();
    if (!cctx) return -1;
    const History history = history_of(prefix, prefix_length, kHistoryBytes);
    if (ZSTD_isError(ZSTD_CCtx_refPrefix(cctx, history.bytes, history.length))) return -1;
    const size_t written = ZSTD_compress2(cctx, out, static_cast<size_t>(capacity), data, static_cast<size_t>(length));
    if (ZSTD_isError(written)) {
        // Too little room: the frame was left half made.
        ZSTD_CCtx_reset(cctx, ZSTD_reset_session_only);
        return -1;
    }
    return static_cast<int>(written);
}

int zstd_expand(const uint8_t* prefix, int prefix_length, const uint8_t* data, int length, uint8_t* out,
                int capacity) {
    if (!data || capacity < 0 || (capacity > 0 && !out) || !header_is_ours(data, length)) return -1;
    // Exactly one frame, whole: nothing cut off and nothing after it.
    if (ZSTD_findFrameCompressedSize(data, static_cast<size_t>(length)) != static_cast<size_t>(length)) return -1;
    const unsigned long long size = ZSTD_getFrameContentSize(data, static_cast<size_t>(length));
    if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR ||
        size > static_cast<unsigned long long>(capacity)) {
        return -1;
    }
    ZSTD_DCtx* dctx = expander();
    if (!dctx) return -1;
    // Raw history in one pass straight into out: nothing is allocated, and
    // zstd writes no further than the size it is given.
    const History history = history_of(prefix, prefix_length, INT_MAX);
    const size_t expanded = ZSTD_decompress_usingDict(dctx, out, static_cast<size_t>(size), data,
                                                      static_cast<size_t>(length), history.bytes, history.length);
    if (ZSTD_isError(expanded) || expanded != size) return -1;
    return static_cast<int>(expanded);
}

}  // namespace host
