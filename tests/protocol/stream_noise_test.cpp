// A mebibyte sent through a line that flips chosen bits, in virtual time:
// the twin of the soak run in tests/soak, with the noise where the test
// puts it. The first flip, in a No Sync block, is caught by the block's
// sum; from then on every block goes with Sync, and the flips a 16-bit sum
// misses (one bit set in a byte and the same bit cleared in another of the
// block, on the way there or in the echoes) are caught by the sender, which
// compares the echoes with what it sent. The file arrives intact, and only
// 1 MiB of echoed data with no rejection makes the line trusted again.
#include <string>
#include <vector>

#include "link/link_settings.h"
#include "protocol/block_streams.h"
#include "protocol/line_evidence.h"
#include "stream_fixture.h"
#include "support/noisy_receiver.h"

namespace {

using namespace streamtest;
using Flip = test::NoisyReceiver::Flip;
using Way = test::NoisyReceiver::Way;

constexpr uint32_t kMiB = 1048576;

// Two flips of one bit in neighbouring bytes from `offset` on, the bit set
// in one byte and cleared in the other: the block's sum stays as it was.
std::vector<Flip> cancelling_pair(const Bytes& data, uint32_t offset, Way way, int crossing = 1) {
    uint32_t at = offset;
    while (data[at] == data[at + 1]) ++at;
    const uint8_t differ = data[at] ^ data[at + 1];
    const uint8_t bit = static_cast<uint8_t>(differ & -differ);
    return {Flip{at, bit, way, crossing}, Flip{at + 1, bit, way, crossing}};
}

std::vector<Flip> operator+(std::vector<Flip> a, const std::vector<Flip>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The receiver is made before the machine whose port 1 it is.
struct ReceiverHolder {
    test::NoisyReceiver receiver;
};

class NoisyStream : private ReceiverHolder, public StreamTest {
protected:
    NoisyStream() : StreamTest(&receiver) {}

    // Sends the data through the line with these flips: the stream ends
    // well, every flip was reached, and the receiver kept the file.
    void send_through(const Bytes& data, std::vector<Flip> flips) {
        receiver.set_flips(std::move(flips));
        const int file = open_source("SOURCE.DAT", data);
        EXPECT_EQ(send_blocks(file), 0);
        pc::dos_close(file);
        EXPECT_EQ(receiver.fault(), "");
        EXPECT_TRUE(receiver.flips_left().empty()) << receiver.flips_left().size() << " flips never reached";
        ASSERT_EQ(receiver.accepted_data().size(), data.size());
        EXPECT_TRUE(receiver.accepted_data() == data) << "the file arrived changed";
        expect_command_state();
    }

    const std::vector<test::NoisyReceiver::Block>& blocks() { return receiver.blocks(); }
};

TEST_F(NoisyStream, FlipsThatTheSumMissesAreCaughtAndTheFileArrivesIntact) {
    const Bytes data = test::pattern_bytes(kMiB, 9);
    send_through(data, std::vector<Flip>{{5000, 0x10}} + cancelling_pair(data, 200000, Way::kToReceiver) +
                           cancelling_pair(data, 200000, Way::kToReceiver, 2) +
                           cancelling_pair(data, 480000, Way::kEcho) +
                           cancelling_pair(data, 760000, Way::kToReceiver) + std::vector<Flip>{{kMiB - 10, 0x01}});

    ASSERT_FALSE(blocks().empty());
    EXPECT_FALSE(blocks()[0].sync) << "the settings' No Sync until the line flips a bit";
    EXPECT_FALSE(blocks()[0].accepted) << "the first flip is caught by the sum";
    int missed_by_the_sum = 0;
    int echo_hits = 0;
    for (const test::NoisyReceiver::Block& b : blocks()) {
        const std::string where = "block at " + std::to_string(b.offset) + " of " + std::to_string(b.length);
        if (&b != &blocks()[0]) {
            EXPECT_TRUE(b.sync) << where << ": Sync once the line has flipped a bit";
        }
        if (b.flips_to_receiver + b.flips_in_echo > 0) {
            EXPECT_FALSE(b.accepted) << where << " was hit";
        }
        if (b.flips_to_receiver > 0 && b.sum_as_sent) ++missed_by_the_sum;
        if (b.flips_in_echo > 0) ++echo_hits;
    }
    // The pairs each fell in one block, or the test proves nothing.
    EXPECT_EQ(missed_by_the_sum, 3);
    EXPECT_EQ(echo_hits, 1);
}

// One flip in the first block: Sync from the rejection on, and the settings'
// No Sync again once 1 MiB of echoed data has been accepted.
TEST_F(NoisyStream, AMebibyteOfCleanEchoedDataTrustsTheLineAgain) {
    const Bytes data = test::pattern_bytes(kMiB + 40000, 10);
    send_through(data, {{100, 0x80}});
    ASSERT_GE(blocks().size(), 2u);
    EXPECT_FALSE(blocks()[0].accepted);
    uint32_t echoed = 0;
    for (size_t i = 1; i < blocks().size(); ++i) {
        const test::NoisyReceiver::Block& b = blocks()[i];
        EXPECT_TRUE(b.accepted);
        EXPECT_EQ(b.sync, echoed < kCleanBytesToTrustTheLine) << "block at " << b.offset << " after " << echoed;
        if (b.sync) echoed += static_cast<uint32_t>(b.length);
    }
    EXPECT_GE(echoed, kCleanBytesToTrustTheLine);
    EXPECT_EQ(sending_method(), kMethodNoSync);
}

}  // namespace
