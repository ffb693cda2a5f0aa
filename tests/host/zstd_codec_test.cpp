// The zstd block codec: blocks come back as they went, with and without
// history; what would not fit is refused, so the block goes raw; and no
// data, however made, gets more room than it is given or comes back as
// something it was not. Every expansion writes into the room it is given
// with guard bytes after it, which must come through untouched.
#include <gtest/gtest.h>
#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/zstd_codec.h"
#include "support/byte_pattern.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes random_bytes(size_t size, uint32_t seed) {
    const std::string pattern = test::byte_pattern(size, seed);
    return Bytes(pattern.begin(), pattern.end());
}

// Source-like text: lines that share words but seldom repeat whole.
Bytes text_bytes(size_t size) {
    static const char* const kWords[] = {"block", "length", "prefix", "frame", "window", "history", "line", "speed"};
    std::string text;
    for (unsigned i = 0; text.size() < size; ++i) {
        text += "    const int " + std::string(kWords[i % 8]) + "_" + std::to_string(i * 7919 % 1000) +
                " = next_" + kWords[(i / 8) % 8] + "(" + std::to_string(i) + ");  // the " + kWords[(i * 3) % 8] +
                " of the " + kWords[(i * 5) % 8] + "\n";
    }
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

Bytes joined(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

const uint8_t* data_or_null(const Bytes& bytes) { return bytes.empty() ? nullptr : bytes.data(); }

struct Result {
    int length;
    Bytes bytes;  // the bytes written, when length >= 0
};

Result compress(const Bytes& prefix, const Bytes& data, int capacity) {
    Bytes out(static_cast<size_t>(capacity));
    const int n = host::zstd_compress(data_or_null(prefix), static_cast<int>(prefix.size()), data_or_null(data),
                                      static_cast<int>(data.size()), out.data(), capacity);
    if (n >= 0) out.resize(static_cast<size_t>(n));
    return {n, n >= 0 ? out : Bytes{}};
}

// With all the room zstd could ever need.
Bytes compressed(const Bytes& prefix, const Bytes& data) {
    const Result r = compress(prefix, data, static_cast<int>(ZSTD_compressBound(data.size())));
    EXPECT_GT(r.length, 0);
    return r.bytes;
}

// Bytes just past the room: libzstd is not built with the sanitizer, so a
// write of its own past the room shows only here.
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

// The frame is copied to a buffer of its own size too, so a read past its
// end is a fault as well.
Result expand(const Bytes& prefix, const Bytes& frame, int capacity) {
    const std::unique_ptr<uint8_t[]> input(new uint8_t[frame.size()]);
    std::copy(frame.begin(), frame.end(), input.get());
    const size_t room = static_cast<size_t>(capacity);
    Bytes out(room + kGuard, kGuardByte);
    const int n = host::zstd_expand(data_or_null(prefix), static_cast<int>(prefix.size()), input.get(),
                                    static_cast<int>(frame.size()), out.data(), capacity);
    EXPECT_EQ(Bytes(out.begin() + static_cast<long>(room), out.end()), Bytes(kGuard, kGuardByte))
        << "written past the room";
    Result r{n, {}};
    if (n >= 0 && n <= capacity) r.bytes.assign(out.begin(), out.begin() + n);
    return r;
}

struct RoundTrip {
    const char* name;
    Bytes prefix;
    Bytes data;
};

TEST(ZstdCodec, BlocksComeBackAsTheyWent) {
    const Bytes text = text_bytes(16 * 1024);
    const RoundTrip cases[] = {
        {"empty", {}, {}},
        {"one byte", {}, {0x5A}},
        {"one byte after history", text, {0x00}},
        {"text", {}, text_bytes(2000)},
        {"16 KiB of text", {}, text},
        {"text after text", text, text_bytes(5000)},
        {"16 KiB of one byte", {}, Bytes(16 * 1024, 0xFF)},
        {"16 KiB of random bytes", {}, random_bytes(16 * 1024, 7)},
        {"random bytes after random history", random_bytes(3000, 8), random_bytes(3000, 9)},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes frame = compressed(c.prefix, c.data);
        const Result back = expand(c.prefix, frame, static_cast<int>(c.data.size()));
        EXPECT_EQ(back.length, static_cast<int>(c.data.size()));
        EXPECT_EQ(back.bytes, c.data);
    }
}

TEST(ZstdCodec, TextShrinksAndRandomBytesDoNot) {
    const Bytes text = text_bytes(16 * 1024);
    EXPECT_LT(compressed({}, text).size(), text.size() / 3);
    const Bytes noise = random_bytes(16 * 1024, 11);
    EXPECT_GE(compressed({}, noise).size(), noise.size());
}

// A block that would not fit goes raw: the caller gives the room it would
// take raw, or less.
TEST(ZstdCodec, ACompressedBlockThatWouldNotFitIsRefused) {
    const Bytes noise = random_bytes(16 * 1024, 12);
    EXPECT_EQ(compress({}, noise, static_cast<int>(noise.size())).length, -1);

    // zstd wants a few bytes to spare beyond the frame it makes.
    const Bytes text = text_bytes(16 * 1024);
    const Bytes frame = compressed({}, text);
    const int n = static_cast<int>(frame.size());
    for (const int capacity : {n - 1, n / 2, 8, 1, 0}) {
        EXPECT_EQ(compress({}, text, capacity).length, -1) << capacity << " bytes of room";
    }
    const Result tight = compress({}, text, n + 16);
    EXPECT_EQ(tight.length, n);
    EXPECT_EQ(tight.bytes, frame);
}

TEST(ZstdCodec, HistoryMakesARepeatedBlockTiny) {
    const Bytes block = random_bytes(4096, 21);
    const Bytes history = joined(random_bytes(8192, 22), block);
    EXPECT_GE(compressed({}, block).size(), block.size());
    const Bytes frame = compressed(history, block);
    EXPECT_LT(frame.size(), 64u);
    EXPECT_EQ(expand(history, frame, 4096).bytes, block);

    // As the receiver holds it: the history, and the room for the block
    // right after it in one buffer.
    Bytes file = history;
    file.resize(history.size() + block.size());
    const int n = host::zstd_expand(file.data(), static_cast<int>(history.size()), frame.data(),
                                    static_cast<int>(frame.size()), file.data() + history.size(),
                                    static_cast<int>(block.size()));
    EXPECT_EQ(n, 4096);
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(history.size()), file.end()), block);
}

// zstd would read such history as a dictionary of its own format.
TEST(ZstdCodec, HistoryThatOpensLikeADictionaryIsStillHistory) {
    const Bytes magic = {0x37, 0xA4, 0x30, 0xEC};
    for (const size_t rest : {4u, 5u, 4096u}) {
        SCOPED_TRACE(rest);
        const Bytes history = joined(magic, random_bytes(rest, 31));
        const Bytes block = history;
        const Bytes frame = compressed(history, block);
        EXPECT_EQ(expand(history, frame, static_cast<int>(history.size())).bytes, history);
        if (rest == 4096) {
            EXPECT_LT(frame.size(), 64u);
        }
    }
}

// A file sent block by block, each with all of the file before it as its
// history, longer than the history the compressor looks at.
TEST(ZstdCodec, AFileInBlocksWithEverythingBeforeAsHistory) {
    const Bytes file = joined(text_bytes(300 * 1024), joined(random_bytes(40 * 1024, 41), text_bytes(60 * 1024)));
    Bytes received;
    size_t sent = 0;
    Bytes room(ZSTD_compressBound(16 * 1024));
    for (size_t at = 0, i = 0; at < file.size(); ++i) {
        const size_t length = std::min(file.size() - at, 1000 + i * 3217 % 16000);
        // As the sender holds it: the block right after its history.
        const int n = host::zstd_compress(file.data(), static_cast<int>(at), file.data() + at,
                                          static_cast<int>(length), room.data(), static_cast<int>(room.size()));
        ASSERT_GT(n, 0);
        const Bytes frame(room.begin(), room.begin() + n);
        sent += std::min(frame.size(), length);
        const Result back = expand(received, frame, static_cast<int>(length));
        ASSERT_EQ(back.length, static_cast<int>(length)) << "block at " << at;
        received.insert(received.end(), back.bytes.begin(), back.bytes.end());
        at += length;
    }
    EXPECT_EQ(received, file);
    EXPECT_LT(sent, file.size() / 2);
}

TEST(ZstdCodec, OtherHistoryThanTheCompressorsIsRefused) {
    const Bytes history = random_bytes(4096, 51);
    const Bytes block = joined(Bytes(history.begin() + 100, history.begin() + 2100), text_bytes(1000));
    const Bytes frame = compressed(history, block);
    const int room = static_cast<int>(block.size());
    ASSERT_EQ(expand(history, frame, room).bytes, block);

    Bytes flipped = history;
    flipped[1000] ^= 0x10;
    EXPECT_EQ(expand(flipped, frame, room).length, -1) << "one byte of the history differs";
    EXPECT_EQ(expand({}, frame, room).length, -1) << "no history";
    EXPECT_EQ(expand(Bytes(history.begin(), history.end() - 1), frame, room).length, -1) << "a byte short at its end";
    EXPECT_EQ(expand(joined(history, {0x00}), frame, room).length, -1) << "a byte more at its end";
    // What the frame refers to is the history's tail: more of it before
    // that, or less, is the same history.
    EXPECT_EQ(expand(Bytes(history.begin() + 1, history.end()), frame, room).bytes, block);
    EXPECT_EQ(expand(joined(random_bytes(5000, 52), history), frame, room).bytes, block);
}

// A frame libzstd itself makes, with the header fields the codec's own
// frames always have, or not.
Bytes library_frame(const Bytes& data, bool checksum, bool content_size) {
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, checksum ? 1 : 0);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, content_size ? 1 : 0);
    Bytes out(ZSTD_compressBound(data.size()));
    const size_t n = ZSTD_compress2(cctx, out.data(), out.size(), data.data(), data.size());
    ZSTD_freeCCtx(cctx);
    EXPECT_FALSE(ZSTD_isError(n));
    out.resize(ZSTD_isError(n) ? 0 : n);
    return out;
}

// The codec's frame of 256 to 65,791 bytes (one segment, a two-byte
// content size), rewritten to ask for a window of its own.
Bytes with_window(const Bytes& frame, uint8_t window_descriptor) {
    EXPECT_EQ(frame[4] & 0xE0, 0x60) << "not a single-segment frame with a two-byte size";
    Bytes out(frame.begin(), frame.begin() + 4);
    out.push_back(static_cast<uint8_t>(frame[4] & ~0x20));
    out.push_back(window_descriptor);
    out.insert(out.end(), frame.begin() + 5, frame.end());
    return out;
}

TEST(ZstdCodec, AFrameAskingForAModestWindowIsTaken) {
    const Bytes data = text_bytes(1000);
    const Bytes frame = with_window(compressed({}, data), 10 << 3);  // 1 MiB
    EXPECT_EQ(expand({}, frame, 1000).bytes, data);
}

struct Hostile {
    const char* name;
    Bytes frame;
    int capacity;
};

TEST(ZstdCodec, HostileFramesAreRefused) {
    const Bytes data = text_bytes(1000);
    const Bytes frame = compressed({}, data);
    const Bytes magic = {0x28, 0xB5, 0x2F, 0xFD};

    // Says it holds 2^40 bytes: one segment, an eight-byte size, then one
    // empty raw block and a checksum.
    Bytes huge = magic;
    for (const uint8_t b : {0xE4, 0, 0, 0, 0, 0, 1, 0, 0, 0x01, 0, 0, 0, 0, 0, 0}) huge.push_back(b);
    // The size field says 600 where 1,000 bytes follow.
    Bytes smaller_size = frame;
    smaller_size[5] = static_cast<uint8_t>((600 - 256) & 0xFF);
    smaller_size[6] = static_cast<uint8_t>((600 - 256) >> 8);
    Bytes bad_checksum = frame;
    bad_checksum.back() ^= 0x01;
    Bytes flipped_inside = frame;
    flipped_inside[frame.size() / 2] ^= 0x04;

    const Hostile cases[] = {
        {"beyond the room", frame, 999},
        {"no room at all", frame, 0},
        {"claims 2^40 bytes", huge, 1 << 20},
        {"a size field smaller than the content", smaller_size, 1000},
        {"two frames", joined(frame, frame), 2000},
        {"a byte after the frame", joined(frame, {0x00}), 2000},
        {"a damaged checksum", bad_checksum, 1000},
        {"a bit flipped inside", flipped_inside, 1000},
        {"a window of 128 MiB", with_window(frame, 17 << 3), 1000},
        {"a window of 1 MiB and a half", with_window(frame, (10 << 3) | 4), 1000},
        {"no checksum", library_frame(data, false, true), 1000},
        {"no content size", library_frame(data, true, false), 1000},
        {"a skippable frame", {0x50, 0x2A, 0x4D, 0x18, 4, 0, 0, 0, 1, 2, 3, 4}, 1000},
        {"garbage", random_bytes(200, 61), 1 << 16},
        {"garbage after the magic", joined(magic, random_bytes(200, 62)), 1 << 16},
        {"the magic alone", magic, 1000},
        {"nothing", {}, 1000},
    };
    for (const Hostile& c : cases) {
        EXPECT_EQ(expand({}, c.frame, c.capacity).length, -1) << c.name;
    }
    for (size_t cut = 0; cut < frame.size(); ++cut) {
        EXPECT_EQ(expand({}, Bytes(frame.begin(), frame.begin() + static_cast<long>(cut)), 1000).length, -1)
            << "cut to " << cut << " bytes";
    }
}

}  // namespace
