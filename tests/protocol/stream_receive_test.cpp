// The receiving block streams against a scripted sender: blocks stored or
// printed, rejected blocks not written, a stream the sender gave up told
// apart from a finished one, and the progress texts.
#include <string>
#include <vector>

#include "link/exchange_report.h"
#include "protocol/block_streams.h"
#include "screen/colour_scheme.h"
#include "stream_fixture.h"

namespace {

using namespace streamtest;

// A size of received file and the divisors and methods both sides announce. The sending tests have
// a SizeCase of their own with other members; the unnamed namespaces keep the two apart.
struct SizeCase {
    const char* name;
    size_t size;
    Agreement agreement;
};

// GoogleTest finds this by argument lookup, so it has to stay in the struct's namespace; a failing
// case is then listed by its name instead of a dump of its bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiveFile : public StreamTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ReceiveFile, StoresEveryAcceptedBlockUntilTheEndOfDataMarker) {
    const SizeCase& c = GetParam();
    // The script expects the program to announce exactly the agreement's program values, so both
    // settings are assigned and handed down before the stream starts.
    settings.transfer_divisor = c.agreement.program_divisor;
    settings.transfer_method = c.agreement.program_method;
    hand_down_settings();
    const Bytes data = test::pattern_bytes(c.size, 21);
    const int file = create_target("TARGET.DAT");
    peer_sends_file(line(), data, c.agreement);
    EXPECT_EQ(receive_blocks_to_file(file), 0);
    EXPECT_EQ(stream_received_total(), c.size);
    expect_script_done();
    expect_command_state();
    pc::dos_close(file);
    EXPECT_EQ(c_.contents("TARGET.DAT"), as_text(data));
}

// The sizes sit on the block boundaries: an empty file is the end marker alone, 16,384 bytes are
// one block, one byte more makes a second block of length 1. 40,000 bytes cross as 16,384 + 16,384
// + 7,232. In that last case the program offers divisor 1 and method 1, the peer 4 and 2; the
// larger of each applies, Sync at 115,200 / 4 = 28,800.
INSTANTIATE_TEST_SUITE_P(Sizes, ReceiveFile,
                         ::testing::Values(SizeCase{"Empty", 0, {}}, SizeCase{"OneByte", 1, {}},
                                           SizeCase{"ExactlyOneBlock", kBlockSize, {}},
                                           SizeCase{"OneBlockAndOneByte", kBlockSize + 1, {}},
                                           SizeCase{"ThreeBlocksSyncAt28800", 40000, {1, 4, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamTest, RejectedBlockIsNotWrittenAndItsResendIs) {
    const Bytes data = test::pattern_bytes(20000, 2);
    const std::vector<Bytes> blocks = blocks_of(data);
    const int file = create_target("TARGET.DAT");
    // Intact data under a checksum one too high: the block must be refused even though its bytes
    // are right.
    test::peer_sends_block(line(), {blocks[0], -1, test::sum16(blocks[0]) + 1});
    test::expect_verdict(line(), NAK);
    test::peer_sends_block(line(), {blocks[0]});
    test::expect_verdict(line(), ACK);
    // A damaged copy of the second block: same checksum field, other data.
    Bytes damaged = blocks[1];
    damaged[100] ^= 0x40;
    test::peer_sends_block(line(), {damaged, -1, test::sum16(blocks[1])});
    test::expect_verdict(line(), NAK);
    test::peer_sends_block(line(), {blocks[1]});
    test::expect_verdict(line(), ACK);
    line().reply({SYN, SUB}, test::kCommandSpeed);
    EXPECT_EQ(receive_blocks_to_file(file), 0);
    // Four blocks were sent but only the accepted two count: 16,384 + 3,616 = 20,000.
    EXPECT_EQ(stream_received_total(), data.size());
    expect_script_done();
    pc::dos_close(file);
    EXPECT_EQ(c_.contents("TARGET.DAT"), as_text(data));
}

// The sender ends a stream right after a rejection only when it gives the
// file up; the receiver keeps what it accepted and reports the stream
// incomplete.
TEST_F(StreamTest, EndOfDataRightAfterARejectionIsAStreamGivenUp) {
    const Bytes data = test::pattern_bytes(30000, 8);
    const std::vector<Bytes> blocks = blocks_of(data);
    const int file = create_target("TARGET.DAT");
    test::peer_sends_block(line(), {blocks[0]});
    test::expect_verdict(line(), ACK);
    // Seven is the number of rejections in a row at which the sending side gives up. XOR with
    // 0xFFFF inverts the checksum, so it can't match by chance, whatever the data.
    for (int r = 0; r < 7; ++r) {
        test::peer_sends_block(line(), {blocks[1], -1, test::sum16(blocks[1]) ^ 0xFFFF});
        test::expect_verdict(line(), NAK);
    }
    line().reply({SYN, SUB}, test::kCommandSpeed);
    // The same marker gives 0 after an accepted block; here the verdict before it was NAK, so the
    // result is -1.
    EXPECT_EQ(receive_blocks_to_file(file), -1);
    EXPECT_EQ(stream_received_total(), static_cast<uint32_t>(kBlockSize));
    expect_script_done();
    pc::dos_close(file);
    EXPECT_EQ(c_.contents("TARGET.DAT"), as_text(blocks[0]));
}

TEST_F(StreamTest, SenderSilentMidBlockEndsTheStreamAfterTheTimeLimits) {
    const Bytes data = test::pattern_bytes(5000, 8);
    const int file = create_target("TARGET.DAT");
    // The peer stops after 1,234 of the 5,000 bytes. The receiver still has to answer NAK once its
    // wait runs out, before it goes back to waiting for a header.
    test::peer_sends_part_of_block(line(), data, 1234);
    test::expect_verdict(line(), NAK);
    const uint32_t start = ticks();
    EXPECT_EQ(receive_blocks_to_file(file), -1);
    // 180 ticks for the missing byte, 180 for a header that never comes.
    EXPECT_GE(ticks() - start, 360u);
    EXPECT_LE(ticks() - start, 370u);
    expect_script_done();
    expect_command_state();
    pc::dos_close(file);
    // The 1,234 bytes that did arrive are not kept: data reach the file by whole accepted blocks.
    EXPECT_EQ(c_.contents("TARGET.DAT"), "");
}

// A sender that ran out of time itself is still there: it resends at once,
// and the stream goes on.
TEST_F(StreamTest, BlockWhoseSenderFellSilentIsResentAndTheStreamGoesOn) {
    const Bytes data = test::pattern_bytes(5000, 8);
    const int file = create_target("TARGET.DAT");
    test::peer_sends_part_of_block(line(), data, 100);
    test::expect_verdict(line(), NAK);
    peer_sends_file(line(), data);
    EXPECT_EQ(receive_blocks_to_file(file), 0);
    expect_script_done();
    pc::dos_close(file);
    // Equality also shows that the 100 bytes of the broken attempt were not left in front of the
    // resent block.
    EXPECT_EQ(c_.contents("TARGET.DAT"), as_text(data));
}

TEST_F(StreamTest, PrinterStreamPrintsAcceptedBlocksUnchanged) {
    Bytes data = test::pattern_bytes(kBlockSize + 500, 4);
    // Form feed, SUB and SYN open the first block and a zero byte opens the second. Inside a block
    // they are plain data: SUB must not end the stream, and none may be dropped or translated on
    // the way to the printer.
    data[0] = 0x0C;
    data[1] = 0x1A;
    data[2] = 0x16;
    data[kBlockSize] = 0x00;
    const std::vector<Bytes> blocks = blocks_of(data);
    test::peer_sends_block(line(), {blocks[0]});
    test::expect_verdict(line(), ACK);
    test::peer_sends_block(line(), {blocks[1], -1, 0});
    test::expect_verdict(line(), NAK);
    test::peer_sends_block(line(), {blocks[1]});
    test::expect_verdict(line(), ACK);
    line().reply({SYN, SUB}, test::kCommandSpeed);
    EXPECT_EQ(receive_blocks_to_printer(), 0);
    expect_script_done();
    // The second block crossed twice, but its 500 bytes may appear on paper only once, since paper
    // can't be taken back after a rejection.
    EXPECT_EQ(fake().printer().printed, data);
}

TEST_F(StreamTest, NoiseBeforeTheHeaderIsPassedOver) {
    const Bytes data = test::pattern_bytes(10);
    const int file = create_target("TARGET.DAT");
    // The noise holds SYN SOH back to back behind an extra SYN, so header bytes do occur in it;
    // the ten data bytes must still arrive as one file.
    line().inject({'x', SYN, SYN, SOH, CR, LF});
    peer_sends_file(line(), data);
    EXPECT_EQ(receive_blocks_to_file(file), 0);
    expect_script_done();
    pc::dos_close(file);
    EXPECT_EQ(c_.contents("TARGET.DAT"), as_text(data));
}

// ---- Progress texts -----------------------------------------------------

TEST_F(StreamTest, ShownReceiverWritesItsStateAndTheRunningTotal) {
    const Bytes data = test::pattern_bytes(20000, 6);
    const std::vector<Bytes> blocks = blocks_of(data);
    const int page = current_page;
    std::vector<std::string> states;
    std::vector<std::string> totals;
    auto look = [&] {
        states.push_back(fake().text_at(15, 25, 19, page));
        totals.push_back(fake().text_at(13, 43, 11, page));
    };
    const int file = create_target("TARGET.DAT");
    test::peer_sends_block(line(), {blocks[0]});
    test::expect_verdict(line(), ACK);
    test::peer_sends_block(line(), {blocks[1], -1, 1});
    test::expect_verdict(line(), NAK);
    test::peer_sends_block(line(), {blocks[1]});
    test::expect_verdict(line(), ACK);
    line().reply({SYN, SUB}, test::kCommandSpeed);
    size_t seen = 0;
    fake().clock().on_wait = [&] {
        if (line().sent().size() != seen) {
            seen = line().sent().size();
            look();
        }
    };
    // The transfer window as the menu opens it; its texts in the window's
    // own attribute.
    exchange_report().transfer_began(TransferDirection::kFromRemote, "TARGET.DAT", "20000");
    const int attribute = colours.progress_inverse;
    EXPECT_EQ(receive_blocks_shown(file), 0);
    fake().clock().on_wait = nullptr;
    look();
    expect_script_done();
    pc::dos_close(file);
    EXPECT_NE(std::find(states.begin(), states.end(), "Receiving Data     "), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "   - ERROR -       "), states.end());
    EXPECT_EQ(states.back(), "Waiting for Remote ");
    EXPECT_NE(std::find(totals.begin(), totals.end(), "16384 bytes"), totals.end());
    EXPECT_EQ(totals.back(), "20000 bytes");
    EXPECT_EQ(fake().attribute_at(13, 43, page), attribute);
    EXPECT_EQ(fake().attribute_at(15, 25, page), attribute);
}

}  // namespace
