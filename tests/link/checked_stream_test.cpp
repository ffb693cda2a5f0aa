// The checked stream, sender against receiver, on a cable in virtual time:
// files of every kind arrive intact, clean lines carry long frames, noise in
// both directions costs only what it hits, and both sides end in step.
#include <gtest/gtest.h>

#include "checked_fixture.h"
#include "link/checked_wire.h"

namespace {

using namespace checkedtest;

// Bytes of the line's capacity the transfer used: the file against all the
// sender's bytes.
double share_of_line(const test::CheckedCable& cable, size_t file_bytes) {
    return static_cast<double>(file_bytes) / static_cast<double>(cable.bytes_sent(0));
}

TEST(CheckedStream, AMebibyteOfRandomDataCrossesACleanLineInLongFrames) {
    const Bytes data = random_bytes(1 << 20, 1);
    test::CheckedCable cable;
    test::MemorySource source(data);
    test::MemorySink sink;
    RecordingProgress sender_progress;
    RecordingProgress receiver_progress;
    const Outcome o = transfer(cable, source, sink, kFast, kFast, &sender_progress, &receiver_progress);
    EXPECT_EQ(o.sent, kCheckedDone);
    EXPECT_EQ(o.received, kCheckedDone);
    ASSERT_TRUE(sink.data == data);
    EXPECT_FALSE(sink.out_of_order);
    EXPECT_EQ(o.got.held, data.size());
    EXPECT_EQ(o.got.size, data.size());
    EXPECT_EQ(o.got.time_word, 0x1234);
    EXPECT_EQ(o.got.date_word, 0x5678);
    EXPECT_GE(share_of_line(cable, data.size()), 0.995) << "a clean line's frames are long";
    EXPECT_EQ(sender_progress.last, data.size());
    EXPECT_EQ(receiver_progress.last, data.size());
    EXPECT_FALSE(sender_progress.went_back);
    // The data took the transfer speed: at 115,200 bit/s a mebibyte takes
    // about 91 s, at command speed it would take 546 s.
    EXPECT_LT(cable.now_us(), 100LL * 1000000);
    expect_in_step(cable);
}

// With a codec on both sides, text crosses in far fewer bytes than it has;
// random data in a file of text goes raw, so compressed and raw frames
// share one file.
TEST(CheckedStream, TextGoesCompressedAndRandomDataRaw) {
    Bytes data = text_bytes(200000, 2);
    const Bytes noise = random_bytes(70000, 3);
    data.insert(data.begin() + 60000, noise.begin(), noise.end());
    test::CheckedCable cable;
    cable.keep_crossed = true;
    test::MemorySource source(data);
    test::MemorySink sink;
    const CheckedSettings with_codec{1, kMethodNoSync, test_codec()};
    const Outcome o = transfer(cable, source, sink, with_codec, with_codec);
    EXPECT_EQ(o.sent, kCheckedDone);
    EXPECT_EQ(o.received, kCheckedDone);
    ASSERT_TRUE(sink.data == data);
    // The text part (200,000 bytes) costs far less than its size; the
    // random part all of its own.
    EXPECT_LT(cable.bytes_sent(0), 70000u + 200000u * 3 / 4);
    EXPECT_GT(cable.bytes_sent(0), 70000u);
    int compressed = 0;
    int raw = 0;
    const auto& crossed = cable.crossed();
    for (size_t i = 0; i + 14 < crossed.size(); ++i) {
        if (crossed[i].from != 0 || crossed[i].sent != 0x16 || crossed[i + 1].sent != 'Z' ||
            crossed[i + 2].sent != checked::kFrame) {
            continue;
        }
        (crossed[i + 13].sent & 1 ? compressed : raw)++;
    }
    EXPECT_GT(compressed, 0);
    EXPECT_GT(raw, 0);
    expect_in_step(cable, with_codec);
}

// Each frame is compressed with the bytes before it as history: a file
// that repeats one block costs about that block, where frames compressed
// alone would each carry it again.
TEST(CheckedStream, FramesAreCompressedWithTheBytesBeforeThem) {
    const Bytes block = random_bytes(10000, 20);
    Bytes data;
    for (int i = 0; i < 8; ++i) data.insert(data.end(), block.begin(), block.end());
    test::CheckedCable cable;
    test::MemorySource source(data);
    test::MemorySink sink;
    const CheckedSettings with_codec{1, kMethodNoSync, test_codec()};
    const Outcome o = transfer(cable, source, sink, with_codec, with_codec);
    EXPECT_EQ(o.sent, kCheckedDone);
    EXPECT_EQ(o.received, kCheckedDone);
    ASSERT_TRUE(sink.data == data);
    EXPECT_LT(cable.bytes_sent(0), 14000u);
}

// Only a receiver that said it can expand is sent compressed frames.
TEST(CheckedStream, AReceiverWithoutACodecGetsRawFrames) {
    const Bytes data = text_bytes(50000, 4);
    test::CheckedCable cable;
    test::MemorySource source(data);
    test::MemorySink sink;
    const Outcome o = transfer(cable, source, sink, CheckedSettings{1, kMethodNoSync, test_codec()}, kFast);
    EXPECT_EQ(o.sent, kCheckedDone);
    EXPECT_EQ(o.received, kCheckedDone);
    ASSERT_TRUE(sink.data == data);
    EXPECT_GT(cable.bytes_sent(0), data.size());
}

TEST(CheckedStream, EmptyAndIncompressibleFiles) {
    for (const Bytes& data : {Bytes{}, Bytes{42}, random_bytes(40000, 5)}) {
        test::CheckedCable cable;
        test::MemorySource source(data);
        test::MemorySink sink;
        const CheckedSettings with_codec{1, kMethodNoSync, test_codec()};
        const Outcome o = transfer(cable, source, sink, with_codec, with_codec);
        EXPECT_EQ(o.sent, kCheckedDone) << data.size();
        EXPECT_EQ(o.received, kCheckedDone) << data.size();
        EXPECT_TRUE(sink.data == data) << data.size();
        EXPECT_EQ(o.got.held, data.size());
        EXPECT_LT(cable.bytes_sent(0), data.size() + data.size() / 100 + 200) << "incompressible data goes raw";
        expect_in_step(cable);
    }
}

// The slower of the two speeds is agreed, and Sync if either side asks:
// then one frame at a time, each answered before the next goes.
TEST(CheckedStream, SyncSendsOneFrameAtATimeAtTheSlowerSpeed) {
    const Bytes data = random_bytes(60000, 6);
    test::CheckedCable cable;
    cable.keep_crossed = true;
    test::MemorySource source(data);
    test::MemorySink sink;
    const Outcome o =
        transfer(cable, source, sink, CheckedSettings{1, kMethodNoSync, nullptr}, CheckedSettings{2, kMethodSync, nullptr});
    EXPECT_EQ(o.sent, kCheckedDone);
    EXPECT_EQ(o.received, kCheckedDone);
    ASSERT_TRUE(sink.data == data);
    // Each frame's first byte arrives after the acknowledgement of the
    // frame before it.
    int frames = 0;
    int acks = 0;
    bool overlapped = false;
    uint16_t slowest_frame_divisor = 0;
    const auto& crossed = cable.crossed();
    for (size_t i = 0; i + 2 < crossed.size(); ++i) {
        if (crossed[i].sent != 0x16 || crossed[i + 1].sent != 'Z' || crossed[i].garbled) continue;
        if (crossed[i].from == 0 && crossed[i + 2].sent == checked::kFrame) {
            if (frames > acks) overlapped = true;
            ++frames;
        }
        if (crossed[i].from == 1 && crossed[i + 2].sent == checked::kAck) ++acks;
    }
    (void)slowest_frame_divisor;
    EXPECT_GE(frames, 4);
    EXPECT_FALSE(overlapped) << "a frame went before the last one was answered";
    // 57,600 bit/s: 60,000 bytes take at least 10.4 s.
    EXPECT_GT(cable.now_us(), 10LL * 1000000);
    EXPECT_LT(cable.now_us(), 20LL * 1000000);
    expect_in_step(cable);
}

// Noise on both directions: every file intact, both sides done, in step;
// the frames shorten on the noisy line.
struct NoiseCase {
    double noise;
    size_t bytes;
    uint64_t seed;
    int16_t divisor = 1;
    int16_t method = kMethodNoSync;
};

class CheckedNoise : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(CheckedNoise, TheFileArrivesIntactAndBothSidesEndInStep) {
    const NoiseCase c = GetParam();
    const Bytes data = random_bytes(c.bytes, c.seed);
    test::CheckedCable cable(c.noise, c.noise, c.seed);
    test::MemorySource source(data);
    test::MemorySink sink;
    const CheckedSettings with_codec{c.divisor, c.method, test_codec()};
    const Outcome o = transfer(cable, source, sink, with_codec, with_codec);
    EXPECT_EQ(o.sent, kCheckedDone);
    EXPECT_EQ(o.received, kCheckedDone);
    ASSERT_EQ(sink.data.size(), data.size());
    EXPECT_TRUE(sink.data == data) << "the file arrived changed";
    if (c.noise <= 1e-5 && c.method == kMethodNoSync && c.bytes >= 300000) {
        EXPECT_GE(share_of_line(cable, data.size()), 0.8);
    }
    expect_in_step(cable, with_codec);
}

INSTANTIATE_TEST_SUITE_P(Levels, CheckedNoise,
                         ::testing::Values(NoiseCase{1e-6, 1 << 20, 11}, NoiseCase{1e-5, 1 << 20, 12},
                                           NoiseCase{1e-5, 300000, 13}, NoiseCase{1e-5, 300000, 16},
                                           NoiseCase{1e-5, 300000, 17}, NoiseCase{1e-4, 100000, 14},
                                           NoiseCase{1e-4, 100000, 15}, NoiseCase{1e-4, 100000, 18},
                                           NoiseCase{1e-5, 100000, 19, 6}, NoiseCase{1e-4, 50000, 20, 6},
                                           NoiseCase{1e-5, 100000, 21, 1, kMethodSync},
                                           NoiseCase{1e-4, 50000, 22, 4, kMethodSync}));

// A receiver that is not there: the sender ends at command speed after its
// offers, told as a silence.
TEST(CheckedStream, ASenderWithNobodyThereEndsSilent) {
    test::CheckedCable cable;
    test::MemorySource source(random_bytes(1000, 7));
    int sent = 99;
    cable.run([&](CheckedLine& line) { sent = checked_send(line, source, kFast, nullptr); }, [](CheckedLine&) {});
    EXPECT_EQ(sent, kCheckedSilent);
    EXPECT_EQ(cable.end(0).silences, 1);
    EXPECT_EQ(cable.end(0).divisor(), 6);
    EXPECT_LT(cable.now_us(), 30LL * 1000000);
}

// A sender that goes in the middle of the data: the receiver comes back to
// command speed, waits out its limit, and ends silent with what it held.
TEST(CheckedStream, ASenderThatGoesMidStreamLeavesTheReceiverSilent) {
    const Bytes data = random_bytes(200000, 8);
    test::CheckedCable cable;
    test::MemorySink sink;
    CheckedReceived got;
    int received = 99;
    // The sender's bytes stop reaching the other end after 50,000.
    cable.flipper = [](int from, uint64_t index, uint8_t) -> uint8_t { return from == 0 && index > 50000 ? 0x5A : 0; };
    test::MemorySource source(data);
    int sent = 99;
    cable.run([&](CheckedLine& line) { sent = checked_send(line, source, kFast, nullptr); },
              [&](CheckedLine& line) { received = checked_receive(line, sink, kFast, 180, nullptr, &got); });
    EXPECT_NE(sent, kCheckedDone);
    EXPECT_NE(received, kCheckedDone);
    EXPECT_GT(got.held, 0u);
    EXPECT_LT(got.held, data.size());
    EXPECT_TRUE(std::equal(sink.data.begin(), sink.data.end(), data.begin())) << "only intact bytes are held";
    EXPECT_EQ(cable.end(0).divisor(), 6);
    EXPECT_EQ(cable.end(1).divisor(), 6);
    EXPECT_LT(cable.now_us(), 120LL * 1000000);
}

// A sink that cannot store: both sides give the file up, in step.
TEST(CheckedStream, AFailedWriteGivesTheFileUpOnBothSides) {
    const Bytes data = random_bytes(100000, 9);
    test::CheckedCable cable;
    test::MemorySource source(data);
    test::MemorySink sink;
    sink.fail_after = 2;
    const Outcome o = transfer(cable, source, sink);
    EXPECT_EQ(o.sent, kCheckedGivenUp);
    EXPECT_EQ(o.received, kCheckedGivenUp);
    expect_in_step(cable);
}

// A source that cannot be read further: given up on both sides, in step.
TEST(CheckedStream, AnUnreadableSourceGivesTheFileUpOnBothSides) {
    const Bytes data = random_bytes(100000, 10);
    test::CheckedCable cable;
    test::MemorySource source(data);
    source.fail_after = 3;
    test::MemorySink sink;
    const Outcome o = transfer(cable, source, sink);
    EXPECT_EQ(o.sent, kCheckedGivenUp);
    EXPECT_EQ(o.received, kCheckedGivenUp);
    expect_in_step(cable);
}

// A receiver held up by its printer for half a minute in the middle of a
// file. The sender of print data asks on until it answers, and the file
// arrives whole, unless its operator cancels while it asks; a timed sender
// gives the file up once its queries go unanswered. Either way both sides
// end in step.
struct StallCase {
    const char* name;
    bool untimed;
    bool cancel_while_asking;
    int sent;
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }

class CheckedStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(CheckedStall, AReceiverHeldUpByItsPrinter) {
    const StallCase& c = GetParam();
    const Bytes data = random_bytes(100000, 12);
    test::CheckedCable cable;
    test::MemorySource source(data);
    test::MemorySink sink;
    bool stalled = false;
    int64_t stalled_at = 0;
    sink.on_write = [&] {
        if (stalled || sink.data.size() < 40000) return;
        stalled = true;
        stalled_at = cable.now_us();
        cable.end(1).stall(546);
    };
    if (c.cancel_while_asking) {
        cable.end(0).cancel = [&] { return stalled && cable.now_us() > stalled_at + 20LL * 1000000; };
    }
    CheckedSettings sender = kFast;
    sender.untimed = c.untimed;
    const Outcome o = transfer(cable, source, sink, sender);
    EXPECT_TRUE(stalled);
    EXPECT_EQ(o.sent, c.sent);
    if (c.sent == kCheckedDone) {
        EXPECT_EQ(o.received, kCheckedDone);
        EXPECT_TRUE(sink.data == data) << "the file is not whole";
    }
    cable.end(0).cancel = nullptr;  // the operator's cancel was this transfer's
    expect_in_step(cable);
}

INSTANTIATE_TEST_SUITE_P(CheckedStream, CheckedStall,
                         ::testing::Values(StallCase{"untimed_print_data", true, false, kCheckedDone},
                                           StallCase{"cancelled_while_asking", true, true, kCheckedCancelled},
                                           StallCase{"timed", false, false, kCheckedSilent}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
