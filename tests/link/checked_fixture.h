// The checked stream's sender against its receiver on a cable in virtual
// time (tests/support/checked_cable.h): a transfer's outcome on both sides,
// and whether the two ended in step (both at command speed, and a next
// stream on the same cable goes through).
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "link/block_codec.h"
#include "link/checked_stream.h"
#include "link/link_settings.h"
#include "support/checked_cable.h"

namespace checkedtest {

using Bytes = std::vector<uint8_t>;

inline const BlockCodec* test_codec() {
    static const BlockCodec codec{test::TestCodec::compress, test::TestCodec::expand};
    return &codec;
}

inline Bytes random_bytes(size_t n, uint64_t seed) {
    std::mt19937_64 random(seed);
    Bytes out(n);
    for (uint8_t& b : out) b = static_cast<uint8_t>(random() & 0xFF);
    return out;
}

// Lines of words, as a text file: it compresses well with history.
inline Bytes text_bytes(size_t n, uint64_t seed) {
    static const char* words[] = {"file ", "block ", "the ", "stream ", "cable ", "send ", "receive ",
                                  "checked ", "frame ", "a ", "of ", "line ", "speed "};
    std::mt19937_64 random(seed);
    Bytes out;
    while (out.size() < n) {
        const char* w = words[random() % 13];
        out.insert(out.end(), w, w + std::char_traits<char>::length(w));
        if (random() % 9 == 0) out.push_back('\n');
    }
    out.resize(n);
    return out;
}

// What a frame of the recording progress saw.
class RecordingProgress : public CheckedProgress {
public:
    void state(TransferState s) override { states.push_back(s); }
    void total(uint32_t bytes) override {
        if (bytes < last) went_back = true;
        last = bytes;
    }
    std::vector<TransferState> states;
    uint32_t last = 0;
    bool went_back = false;
};

struct Outcome {
    int sent = 99;
    int received = 99;
    CheckedReceived got;
};

constexpr CheckedSettings kFast{1, kMethodNoSync, nullptr};

// End 0 sends the source, end 1 receives into the sink.
inline Outcome transfer(test::CheckedCable& cable, test::MemorySource& source, test::MemorySink& sink,
                        CheckedSettings sender = kFast, CheckedSettings receiver = kFast,
                        CheckedProgress* sender_progress = nullptr, CheckedProgress* receiver_progress = nullptr) {
    Outcome o;
    cable.run([&](CheckedLine& line) { o.sent = checked_send(line, source, sender, sender_progress); },
              [&](CheckedLine& line) {
                  o.received = checked_receive(line, sink, receiver, 180, receiver_progress, &o.got);
              });
    return o;
}

// Both ends back at command speed, and a next stream (a small file, the
// other way round too) goes through on the same cable.
inline void expect_in_step(test::CheckedCable& cable, CheckedSettings settings = kFast) {
    EXPECT_EQ(cable.end(0).divisor(), 6);
    EXPECT_EQ(cable.end(1).divisor(), 6);
    const Bytes next = random_bytes(3000, 77);
    test::MemorySource source(next);
    test::MemorySink sink;
    const Outcome o = transfer(cable, source, sink, settings, settings);
    EXPECT_EQ(o.sent, kCheckedDone) << "the next stream";
    EXPECT_EQ(o.received, kCheckedDone) << "the next stream";
    EXPECT_TRUE(sink.data == next) << "the next stream's file";
}

}  // namespace checkedtest
