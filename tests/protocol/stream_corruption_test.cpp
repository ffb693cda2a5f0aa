// One flipped bit in a block exchange's own bytes at command speed, against
// a scripted peer of this design: each ends as a rejected (or plainly
// accepted) block within the exchange, never as a wait of 180 ticks, and
// the data cross intact.
#include <functional>
#include <string>
#include <vector>

#include "protocol/block_streams.h"
#include "stream_fixture.h"

namespace {

using namespace streamtest;

const Bytes kData = test::pattern_bytes(50, 9);

// The peer receives the block intact from the length on and accepts it.
void whole_block_accepted(test::ScriptedLine& line) {
    test::peer_receives_block(line, kData);
    test::peer_verdict(line, ACK);
}

// The same after a rejection: the program now announces Sync, and the peer
// echoes each byte.
void resent_block_accepted(test::ScriptedLine& line) {
    test::peer_receives_block(line, kData, test::Agreement{1, 1, 2, 1});
    test::peer_verdict(line, ACK);
}

struct SenderCase {
    const char* name;
    const char* hit;  // the byte a bit was flipped in, and what each side does
    std::function<void(test::ScriptedLine&)> script;
};

void PrintTo(const SenderCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<SenderCase>& sender_cases() {
    static const std::vector<SenderCase> cases = {
        {"HeaderSoh", "SOH of the header reads 0x00: the peer never sees a header and says nothing; the header "
                      "goes again after 18 ticks",
         [](test::ScriptedLine& line) {
             line.expect({SYN, SOH});
             whole_block_accepted(line);
         }},
        {"HeaderAnswer", "the peer's ACK to the header reads 0x07: any byte is that answer",
         [](test::ScriptedLine& line) {
             line.expect({SYN, SOH}).reply({0x07}, test::kCommandSpeed).expect(test::word_bytes(50));
             line.reply(test::word_bytes(1), test::kCommandSpeed).expect(test::word_bytes(1));
             line.reply(test::word_bytes(1), test::kCommandSpeed).expect(test::word_bytes(1));
             line.reply({0x06}, 1).expect(kData).reply({0x06}, test::kCommandSpeed);
             line.expect(test::word_bytes(test::sum16(kData)));
             test::peer_verdict(line, ACK);
         }},
        {"ReceiversDivisor", "the peer's divisor 1 reads 3: the peer waits for data, so the program sends "
                             "the block at the most likely agreement (1) with a checksum that cannot match; "
                             "the peer rejects it and the block goes again",
         [](test::ScriptedLine& line) {
             test::peer_agrees_as_receiver(line, 50, test::Agreement{1, 3, 1, 1});
             line.reply({0x06}, 1);  // ready, at the speed the peer agreed
             line.expect(kData).reply({0x06}, test::kCommandSpeed);
             line.expect(test::word_bytes(static_cast<uint16_t>(test::sum16(kData) ^ 0x8000)));
             test::peer_verdict(line, NAK);
             resent_block_accepted(line);
         }},
        {"SendersMethod", "the program's method reads 3 at the peer: it refuses with SYN NAK where the ready "
                          "signal was awaited; the program takes that as the verdict and sends no data",
         [](test::ScriptedLine& line) {
             test::peer_agrees_as_receiver(line, 50);
             test::peer_verdict(line, NAK);
             resent_block_accepted(line);
         }},
        {"Length", "the length's high byte reads 0x80 (32,818 bytes): the peer refuses it with SYN NAK where "
                   "the ready signal was awaited, as for a method it does not offer",
         [](test::ScriptedLine& line) {
             test::peer_agrees_as_receiver(line, 50);
             test::peer_verdict(line, NAK);
             resent_block_accepted(line);
         }},
        {"VerdictSyn", "the verdict's SYN reads 0x17: the byte after it is still ACK",
         [](test::ScriptedLine& line) {
             test::peer_receives_block(line, kData);
             line.reply({0x17, ACK}, test::kCommandSpeed);
         }},
        {"VerdictAck", "the verdict's ACK reads 0x07: one bit from ACK, three from NAK",
         [](test::ScriptedLine& line) {
             test::peer_receives_block(line, kData);
             line.reply({SYN, 0x07}, test::kCommandSpeed);
         }},
        {"VerdictNak", "the verdict's NAK reads 0x14: one bit from NAK; the block goes again",
         [](test::ScriptedLine& line) {
             test::peer_receives_block(line, kData);
             line.reply({SYN, 0x14}, test::kCommandSpeed);
             resent_block_accepted(line);
         }},
        {"VerdictSynReadsAckBeforeNak", "the verdict's SYN reads 0x06 (ACK) before an intact NAK: still one bit "
                                        "from SYN, so the block goes again",
         [](test::ScriptedLine& line) {
             test::peer_receives_block(line, kData);
             line.reply({ACK, NAK}, test::kCommandSpeed);
             resent_block_accepted(line);
         }},
        {"VerdictSynBeforeNak", "the verdict's SYN reads 0x12 before an intact NAK: the block goes again",
         [](test::ScriptedLine& line) {
             test::peer_receives_block(line, kData);
             line.reply({0x12, NAK}, test::kCommandSpeed);
             resent_block_accepted(line);
         }},
    };
    return cases;
}

class SenderCorruption : public StreamTest, public ::testing::WithParamInterface<SenderCase> {};

TEST_P(SenderCorruption, EndsWithinTheExchangeAndTheDataCross) {
    const SenderCase& c = GetParam();
    const int file = open_source("SOURCE.DAT", kData);
    c.script(line());
    const uint32_t start = ticks();
    EXPECT_EQ(send_blocks(file), 0) << c.hit;
    EXPECT_LE(ticks() - start, 25u) << c.hit;  // no 180-tick wait
    expect_script_done();
    expect_command_state();
    pc::dos_close(file);
}

INSTANTIATE_TEST_SUITE_P(Bytes, SenderCorruption, ::testing::ValuesIn(sender_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The program receives; the peer (the sender) refused the program's
// divisor, read as 3, and sends no data after the ready signal: the
// program answers SYN NAK after 18 ticks and takes the block sent again.
TEST_F(StreamTest, ReceiverRejectsABlockWhoseSenderSendsNoDataAfter18Ticks) {
    const int file = create_target("TARGET.DAT");
    line().reply({SYN, SOH}, test::kCommandSpeed).expect({ACK});
    line().reply(test::word_bytes(50), test::kCommandSpeed).expect(test::word_bytes(1));
    line().reply(test::word_bytes(1), test::kCommandSpeed).expect(test::word_bytes(1));
    line().reply(test::word_bytes(1), test::kCommandSpeed).expect({0x06});  // ready; no data follow
    test::expect_verdict(line(), NAK);
    peer_sends_file(line(), kData);
    const uint32_t start = ticks();
    EXPECT_EQ(receive_blocks_to_file(file), 0);
    EXPECT_GE(ticks() - start, 18u);
    EXPECT_LE(ticks() - start, 25u);
    expect_script_done();
    expect_command_state();
    pc::dos_close(file);
    EXPECT_EQ(c_.contents("TARGET.DAT"), as_text(kData));
}

}  // namespace
