/*
 * Cuts an input into timed chunks and plays them onto the scripted line. feed() measures each
 * pause from the moment the previous chunk went out, so it has to be called again and again as
 * virtual time moves.
 */
#include "fuzz/fuzz_feed.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

std::vector<Chunk> decode(const uint8_t* data, size_t size) {
    std::vector<Chunk> chunks(1, Chunk{0, {}});
    for (size_t i = 0; i < size; ++i) {
        // A mark in the last position has no partner byte, so it counts as data and ++i below
        // stays inside the input.
        if (data[i] != kPauseMark || i + 1 == size) {
            chunks.back().bytes.push_back(data[i]);
            continue;
        }
        const uint8_t n = data[++i];
        if (n == kPauseMark) {
            chunks.back().bytes.push_back(kPauseMark);
            continue;
        }
        // 0xFE 0x03 gives 3 * 2 * 54925 = 329550 us; 0 counts as 1, so a cut always brings some
        // silence.
        chunks.push_back(Chunk{(n == 0 ? 1 : n) * 2 * kTickUs, {}});
    }
    return chunks;
}

Feeder::Feeder(test::FakePc& pc, std::vector<Chunk> chunks)
    : pc_(pc), chunks_(std::move(chunks)), last_us_(pc.clock().monotonic_us()) {}

void Feeder::feed() {
    const int64_t now = pc_.clock().monotonic_us();
    while (next_ < chunks_.size() && now - last_us_ >= chunks_[next_].pause_us) {
        pc_.line().inject(chunks_[next_].bytes);
        // Restarting from now makes the next paused chunk wait for a later call, however far the
        // clock jumped.
        last_us_ = now;
        ++next_;
    }
}

bool Feeder::done() {
    return next_ == chunks_.size() && pc_.line().pending_receive() == 0;
}

int64_t Feeder::silent_us() {
    if (!done()) return 0;
    return pc_.clock().monotonic_us() - last_us_;
}

std::string hex(const uint8_t* data, size_t size) {
    return test::hex(test::Bytes(data, data + size));
}

void fail(const char* what, const uint8_t* data, size_t size) {
    std::fprintf(stderr, "fuzz: %s\ninput (%zu bytes): %s\n", what, size, hex(data, size).c_str());
    std::abort();
}

}  // namespace fuzz
