// The sending block streams against a scripted receiver: a file cut into
// blocks, rejected data sent again in shorter blocks, the limit of seven
// rejections in a row, the verdict's time limit, and the progress texts.
#include <string>
#include <vector>

#include "link/exchange_report.h"
#include "protocol/block_streams.h"
#include "screen/colour_scheme.h"
#include "stream_fixture.h"

namespace {

using namespace streamtest;

struct SizeCase {
    const char* name;
    size_t size;
    size_t blocks;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class SendFile : public StreamTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SendFile, CutsTheFileIntoBlocksOfAtMost16384Bytes) {
    const SizeCase& c = GetParam();
    const Bytes data = test::pattern_bytes(c.size, 11);
    ASSERT_EQ(blocks_of(data).size(), c.blocks);
    const int file = open_source("SOURCE.DAT", data);
    peer_accepts_file(line(), data);
    EXPECT_EQ(send_blocks(file), 0);
    expect_script_done();
    expect_command_state();
    // The stream ends at the file's end; the marker is the caller's.
    EXPECT_EQ(line().pending_receive(), 0u);
    pc::dos_close(file);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SendFile,
                         ::testing::Values(SizeCase{"Empty", 0, 0}, SizeCase{"OneByte", 1, 1},
                                           SizeCase{"ExactlyOneBlock", kBlockSize, 1},
                                           SizeCase{"OneBlockAndOneByte", kBlockSize + 1, 2},
                                           SizeCase{"ThreeBlocks", 40000, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamTest, SendsFromTheFilesCurrentPosition) {
    const Bytes data = test::pattern_bytes(1000);
    const int file = open_source("SOURCE.DAT", data);
    pc::dos_seek(file, 600, pc::kSeekStart);
    test::peer_receives_block(line(), Bytes(data.begin() + 600, data.end()));
    test::peer_verdict(line(), ACK);
    EXPECT_EQ(send_blocks(file), 0);
    expect_script_done();
    pc::dos_close(file);
}

// The data crosses in blocks whose lengths follow the verdicts: a rejected
// block's data is sent again in blocks of half the length (not below 1,024
// bytes), twelve accepted blocks in a row double the length again (up to
// 16,384), and a file shorter than the length is sent whole. The stream is
// given up only at seven rejections in a row, with nothing more sent.
struct RunsCase {
    const char* name;
    size_t size;
    std::vector<test::BlockRun> runs;  // the blocks on the wire and their verdicts
    int result;
};

void PrintTo(const RunsCase& c, std::ostream* os) {
    *os << c.name;
}

class SendRuns : public StreamTest, public ::testing::WithParamInterface<RunsCase> {};

TEST_P(SendRuns, BlockLengthsFollowTheVerdicts) {
    const RunsCase& c = GetParam();
    const Bytes data = test::pattern_bytes(c.size, 5);
    const int file = open_source("SOURCE.DAT", data);
    const size_t accepted = test::peer_receives_runs(line(), data, c.runs);
    if (c.result == 0) {
        ASSERT_EQ(accepted, data.size()) << "the case's runs do not carry the whole file";
    }
    EXPECT_EQ(send_blocks(file), c.result);
    expect_script_done();  // and, after the seventh rejection in a row, not a byte more
    expect_command_state();
    pc::dos_close(file);
}

using R = test::BlockRun;
constexpr bool A = true, N = false;

INSTANTIATE_TEST_SUITE_P(
    Verdicts, SendRuns,
    ::testing::Values(
        RunsCase{"RejectedBlockIsSentAgainInHalves", 16384, {R{16384, 1, N}, R{8192, 2, A}}, 0},
        RunsCase{"TwelveAcceptedInARowDoubleTheLength",
                 8192 * 12 + 16384 + 5000,
                 {R{16384, 1, N}, R{8192, 12, A}, R{16384, 1, A}, R{5000, 1, A}},
                 0},
        RunsCase{"ARejectionStartsTheRunAgain",
                 8192 * 11 + 4096 * 12 + 8192,
                 {R{16384, 1, N}, R{8192, 11, A}, R{8192, 1, N}, R{4096, 12, A}, R{8192, 1, A}},
                 0},
        RunsCase{"HalvingStopsAt1024AndSixInARowAreSurvived",
                 16384,
                 {R{16384, 1, N}, R{8192, 1, N}, R{4096, 1, N}, R{2048, 1, N}, R{1024, 2, N}, R{1024, 12, A},
                  R{2048, 2, A}},
                 0},
        RunsCase{"ShortFileIsSentWholeUntilTheLengthIsShorter",
                 3072,
                 {R{3072, 3, N}, R{2048, 1, A}, R{1024, 1, A}},
                 0},
        RunsCase{"SeventhRejectionInARowEndsTheStream",
                 16384,
                 {R{16384, 1, N}, R{8192, 1, N}, R{4096, 1, N}, R{2048, 1, N}, R{1024, 3, N}},
                 -1},
        RunsCase{"SeventhInARowOnALaterPieceEndsTheStream",
                 40000,
                 {R{16384, 1, A}, R{16384, 1, N}, R{8192, 1, N}, R{4096, 1, N}, R{2048, 1, N}, R{1024, 3, N}},
                 -1},
        RunsCase{"SevenSpreadOverTheFileAreSurvived",
                 8192 + 4096 + 2048 + 1024 * 3 + 1024 * 12 + 2048,
                 {R{16384, 1, N}, R{8192, 1, A}, R{8192, 1, N}, R{4096, 1, A}, R{4096, 1, N}, R{2048, 1, A},
                  R{2048, 1, N}, R{1024, 1, A}, R{1024, 1, N}, R{1024, 1, A}, R{1024, 1, N}, R{1024, 1, A},
                  R{1024, 1, N}, R{1024, 12, A}, R{2048, 1, A}},
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Many rejections over a long file, never seven in a row: the file crosses.
TEST_F(StreamTest, SixInARowAgainAndAgainDoNotEndTheStream) {
    const Bytes data = test::pattern_bytes(5 * 1024, 3);
    const int file = open_source("SOURCE.DAT", data);
    std::vector<test::BlockRun> runs = {R{5120, 2, N}, R{4096, 1, N}, R{2048, 1, N}, R{1024, 2, N}};
    for (int piece = 0; piece < 5; ++piece) {
        if (piece > 0) runs.push_back(R{1024, 6, N});
        runs.push_back(R{1024, 1, A});
    }
    ASSERT_EQ(test::peer_receives_runs(line(), data, runs), data.size());
    EXPECT_EQ(send_blocks(file), 0);
    expect_script_done();
    pc::dos_close(file);
}

// The line's record outlasts the stream: a file after one that had a block
// rejected starts with Sync, each byte echoed.
TEST_F(StreamTest, NextStreamAfterARejectionStartsWithSync) {
    const Bytes first = test::pattern_bytes(40, 1);
    const Bytes second = test::pattern_bytes(30, 2);
    test::peer_receives_runs(line(), first, {R{40, 1, N}, R{40, 1, A}});
    test::peer_receives_block(line(), second, Agreement{1, 1, 2, 1});
    test::peer_verdict(line(), ACK);
    const int one = open_source("FIRST.DAT", first);
    EXPECT_EQ(send_blocks(one), 0);
    pc::dos_close(one);
    const int two = open_source("SECOND.DAT", second);
    EXPECT_EQ(send_blocks(two), 0);
    pc::dos_close(two);
    expect_script_done();
}

// Bytes around the verdict: the timed reads take control bytes only, and a
// SYN followed by anything but ACK or NAK is passed over.
TEST_F(StreamTest, VerdictIsTheByteAfterASynAmongOtherBytes) {
    struct {
        const char* name;
        Bytes reply;
    } cases[] = {
        {"NoiseBefore", {'x', 0x00, SYN, ACK}},
        {"NoiseBetween", {SYN, 'z', ACK}},
        {"SynSohPassedOver", {SYN, SOH, SYN, ACK}},
        {"NakWithoutSynIgnored", {NAK, 'x', SYN, ACK}},
    };
    const Bytes data = test::pattern_bytes(50);
    for (const auto& c : cases) {
        const int file = open_source("SOURCE.DAT", data);
        test::peer_receives_block(line(), data);
        line().reply(c.reply, test::kCommandSpeed);
        EXPECT_EQ(send_blocks(file), 0) << c.name;
        expect_script_done();
        pc::dos_close(file);
    }
}

// Bytes that were already waiting when the checksum went out (here a stray
// SYN NAK behind the end signal) are none of the verdict.
TEST_F(StreamTest, BytesWaitingBeforeTheChecksumAreNoVerdict) {
    const Bytes data = test::pattern_bytes(50);
    const int file = open_source("SOURCE.DAT", data);
    test::peer_receives_block_until_ready(line(), 50);
    line().expect(data).reply({0x06}, test::kCommandSpeed).reply({SYN, NAK});  // read at any speed
    line().expect(test::word_bytes(test::sum16(data)));
    test::peer_verdict(line(), ACK);
    EXPECT_EQ(send_blocks(file), 0);
    expect_script_done();
    pc::dos_close(file);
}

TEST_F(StreamTest, TimedStreamEndsWhenNoVerdictComesWithin180Ticks) {
    struct {
        const char* name;
        Bytes reply;  // then silence
    } cases[] = {{"Nothing", {}}, {"OnlySyn", {SYN}}, {"OnlyNoise", {'a', 'b'}}};
    const Bytes data = test::pattern_bytes(50);
    for (const auto& c : cases) {
        const int file = open_source("SOURCE.DAT", data);
        test::peer_receives_block(line(), data);
        line().reply(c.reply, test::kCommandSpeed);
        const uint32_t start = ticks();
        EXPECT_EQ(send_blocks(file), -1) << c.name;
        EXPECT_GE(ticks() - start, 180u) << c.name;
        EXPECT_LE(ticks() - start, 365u) << c.name;
        expect_script_done();
        pc::dos_close(file);
    }
}

// A block whose receiver stopped echoing: the exchange runs out of time,
// the receiver (still there) rejects the block, and it is sent again.
TEST_F(StreamTest, BlockThatRanOutOfTimeIsRejectedAndSentAgain) {
    const Agreement sync{1, 1, 2, 2};
    settings.transfer_method = 2;
    hand_down_settings();
    const Bytes data = test::pattern_bytes(80);
    const int file = open_source("SOURCE.DAT", data);
    test::peer_receives_block_until_ready(line(), 80, sync);
    for (int i = 0; i < 30; ++i) line().expect({data[i]}).reply({data[i]}, 1);
    line().expect({data[30]});  // its echo never comes
    test::peer_receives_block(line(), data, sync);
    test::peer_verdict(line(), ACK);
    // The receiver rejects the block after its own time limit, when the
    // sender is back at command speed.
    bool rejected = false;
    fake().clock().on_wait = [&] {
        if (!rejected && line().sent().size() == 2 + 6 + 31 && fake().machine().uart(1).divisor() == 6) {
            line().inject({SYN, NAK});
            rejected = true;
        }
    };
    EXPECT_EQ(send_blocks(file), 0);
    fake().clock().on_wait = nullptr;
    EXPECT_TRUE(rejected);
    expect_script_done();
    expect_command_state();
    pc::dos_close(file);
}

TEST_F(StreamTest, BlockThatRanOutOfTimeWithoutAnyVerdictEndsTheStream) {
    const Bytes data = test::pattern_bytes(80);
    const int file = open_source("SOURCE.DAT", data);
    test::peer_receives_block_until_ready(line(), 80);
    line().expect(data);  // then neither end signal nor verdict
    EXPECT_EQ(send_blocks(file), -1);
    expect_script_done();
    expect_command_state();
    pc::dos_close(file);
}

TEST_F(StreamTest, UntimedStreamWaitsForALateVerdict) {
    const Bytes data = test::pattern_bytes(50);
    const int file = open_source("SOURCE.DAT", data);
    test::peer_receives_block(line(), data);
    // The receiver prints for 30 seconds before it answers.
    const int64_t answer_at = fake().clock().monotonic_us() + 30000000;
    bool answered = false;
    fake().clock().on_wait = [&] {
        if (!answered && line().unmet().empty() && fake().clock().monotonic_us() >= answer_at) {
            line().inject({SYN, ACK});
            answered = true;
        }
    };
    EXPECT_EQ(send_blocks_untimed(file), 0);
    fake().clock().on_wait = nullptr;
    EXPECT_TRUE(answered);
    expect_script_done();
    pc::dos_close(file);
}

TEST_F(StreamTest, UntimedStreamStopsAtTheSeventhRejection) {
    const Bytes data = test::pattern_bytes(50);
    const int file = open_source("SOURCE.DAT", data);
    test::peer_receives_runs(line(), data, {R{50, 7, N}});
    EXPECT_EQ(send_blocks_untimed(file), -1);
    expect_script_done();
    pc::dos_close(file);
}

TEST_F(StreamTest, ReadOnlySourceIsSent) {
    const Bytes data = test::pattern_bytes(300);
    c_.file("RO.DAT", as_text(data)).read_only("RO.DAT");
    const int file = pc::dos_open("C:\\RO.DAT", pc::kOpenRead);
    ASSERT_GE(file, 0);
    peer_accepts_file(line(), data);
    EXPECT_EQ(send_blocks(file), 0);
    expect_script_done();
    pc::dos_close(file);
}

// ---- Progress texts -----------------------------------------------------

TEST_F(StreamTest, ShownStreamWritesItsStateAndTheRunningTotal) {
    const Bytes data = test::pattern_bytes(40000, 9);
    const int file = open_source("SOURCE.DAT", data);
    // What the screen shows at each verdict the peer gives, and at each
    // block it is sent.
    std::vector<std::string> states;
    std::vector<std::string> totals;
    const int page = current_page;
    auto look = [&] {
        states.push_back(fake().text_at(15, 25, 18, page));
        totals.push_back(fake().text_at(13, 43, 11, page));
    };
    // The second block rejected, its data then sent again in two halves.
    test::peer_receives_runs(line(), data,
                             {test::BlockRun{16384, 1, true}, test::BlockRun{16384, 1, false},
                              test::BlockRun{8192, 2, true}, test::BlockRun{7232, 1, true}});
    // Look at the screen whenever the program waits with a new byte count
    // sent.
    size_t seen = 0;
    fake().clock().on_wait = [&] {
        if (line().sent().size() != seen) {
            seen = line().sent().size();
            look();
        }
    };
    // The transfer window as the menu opens it; its texts in the window's
    // own attribute.
    exchange_report().transfer_began(TransferDirection::kToRemote, "SOURCE.DAT", "40000");
    const int attribute = colours.progress_inverse;
    EXPECT_EQ(send_blocks_shown(file), 0);
    fake().clock().on_wait = nullptr;
    look();
    expect_script_done();
    EXPECT_NE(std::find(states.begin(), states.end(), "Sending Data      "), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "Waiting for Remote"), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "   - ERROR -      "), states.end());
    EXPECT_NE(std::find(totals.begin(), totals.end(), "16384 bytes"), totals.end());
    EXPECT_NE(std::find(totals.begin(), totals.end(), "32768 bytes"), totals.end());
    EXPECT_EQ(totals.back(), "40000 bytes");
    EXPECT_EQ(fake().attribute_at(13, 43, page), attribute);
    EXPECT_EQ(fake().attribute_at(15, 25, page), attribute);
    pc::dos_close(file);
}

TEST_F(StreamTest, UnshownStreamsLeaveTheScreenAlone) {
    const Bytes data = test::pattern_bytes(100);
    const std::string row13 = fake().row_text(13, current_page);
    const std::string row15 = fake().row_text(15, current_page);
    for (int variant = 0; variant < 2; ++variant) {
        const int file = open_source("SOURCE.DAT", data);
        peer_accepts_file(line(), data);
        EXPECT_EQ(variant == 0 ? send_blocks(file) : send_blocks_untimed(file), 0);
        pc::dos_close(file);
    }
    EXPECT_EQ(fake().row_text(13, current_page), row13);
    EXPECT_EQ(fake().row_text(15, current_page), row15);
}

}  // namespace
