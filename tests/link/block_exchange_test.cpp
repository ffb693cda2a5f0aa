// One block exchange, from either side, against a scripted peer byte for
// byte: the agreement on speed and method, the ready and end signals that
// cross between the two speeds, the data with and without echo, the
// checksum, the header scan, lengths no sender announces, and the time
// limits at the transfer speed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "link/link_settings.h"
#include "link/block_exchange.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"
#include "support/fake_pc.h"
#include "support/peer_scripts.h"

namespace {

using test::Agreement;
using test::Bytes;
using test::kCommandSpeed;

class BlockExchange : public ::testing::Test {
protected:
    BlockExchange() { open(Agreement{}); }
    ~BlockExchange() override { uart_close(); }

    void open(const Agreement& a) {
        set_transfer_settings(a.program_divisor, a.program_method);
        uart_open();
    }

    test::ScriptedLine& line() { return fake_.line(1); }
    uint32_t ticks() { return pc::bios_ticks(); }

    void expect_script_done() {
        EXPECT_FALSE(line().mismatch()) << line().mismatch_text();
        EXPECT_EQ(line().unmet(), "");
    }

    // Command speed, the received-data interrupt on, processor interrupts on.
    void expect_command_state() {
        pc::Uart& uart = fake_.machine().uart(1);
        EXPECT_EQ(uart.divisor(), kCommandSpeed);
        EXPECT_EQ(line().divisor(), kCommandSpeed);
        EXPECT_EQ(uart.interrupt_enable(), 0x01);
        EXPECT_TRUE(fake_.machine().interrupts_enabled());
    }

    std::vector<uint16_t> speeds_for(const Agreement& a) {
        if (a.divisor() == kCommandSpeed) return {kCommandSpeed};
        return {kCommandSpeed, a.divisor(), kCommandSpeed};
    }

    // The receiving loop's answer to one block.
    BlockResult receive_and_answer(uint8_t* buffer) {
        const BlockResult r = block_receive(buffer);
        if (r.matched) block_ack();
        else block_nak();
        return r;
    }

    test::FakePc fake_;
};

struct BlockCase {
    const char* name;
    Bytes data;
    Agreement agreement;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

Bytes filled(size_t size, uint8_t value) {
    return Bytes(size, value);
}

const std::vector<BlockCase>& block_cases() {
    static const std::vector<BlockCase> cases = {
        {"OneByte", {0x5A}, {1, 1, 1, 1}},
        {"FullBlockSumAbove65535", filled(kBlockSize, 0xFF), {1, 1, 1, 1}},
        {"FullBlockPattern", test::pattern_bytes(kBlockSize), {2, 2, 1, 1}},
        {"Own115200Peer28800MovesAt28800", test::pattern_bytes(300), {1, 4, 1, 1}},
        {"Own28800Peer115200MovesAt28800", test::pattern_bytes(300), {4, 1, 1, 1}},
        {"BothAtCommandSpeed", test::pattern_bytes(40), {6, 6, 1, 1}},
        {"OwnNoSyncPeerSyncEchoes", test::pattern_bytes(200), {1, 1, 1, 2}},
        {"OwnSyncPeerNoSyncEchoes", test::pattern_bytes(200), {2, 1, 2, 1}},
        {"FullBlockSync", test::pattern_bytes(kBlockSize, 7), {1, 2, 2, 2}},
        {"ControlBytesAsData", {0x16, 0x01, 0x16, 0x1A, 0x06, 0x15, 0x1B, 0x0D, 0x0A}, {1, 1, 1, 1}},
    };
    return cases;
}

// ---- Sender -------------------------------------------------------------

class BlockSend : public BlockExchange, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockSend, AgreesMovesTheDataAtTheAgreedSpeedAndSendsTheChecksum) {
    const BlockCase& c = GetParam();
    uart_close();
    open(c.agreement);
    test::peer_receives_block(line(), c.data, c.agreement);
    EXPECT_EQ(block_send(static_cast<int>(c.data.size()), c.data.data(), transfer_method()), 0);
    expect_script_done();
    EXPECT_EQ(block_checksum, test::sum16(c.data));
    EXPECT_EQ(line().divisor_history(), speeds_for(c.agreement));
    expect_command_state();
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockSend, ::testing::ValuesIn(block_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A header that no answer follows was not recognised (garbled): it goes
// again after 18 ticks, ten times in all, and the block then goes on.
TEST_F(BlockExchange, SenderGoesOnWithoutTheReceiversAckAfter180Ticks) {
    const Bytes data = {1, 2, 3};
    const Agreement a;
    for (int i = 0; i < 10; ++i) line().expect({SYN, SOH});  // no ACK comes
    line().expect(test::word_bytes(3));
    line().reply(test::word_bytes(1), kCommandSpeed).expect(test::word_bytes(1));
    line().reply(test::word_bytes(1), kCommandSpeed).expect(test::word_bytes(1));
    line().reply({0x06}, 1).expect(data).reply({0x06}, kCommandSpeed).expect(test::word_bytes(6));
    const uint32_t start = ticks();
    EXPECT_EQ(block_send(3, data.data(), transfer_method()), 0);
    EXPECT_GE(ticks() - start, 180u);
    EXPECT_LE(ticks() - start, 182u);
    expect_script_done();
}

// With Sync the echoes show what arrived. A block whose echoes differ from
// the data is sent a checksum that neither the data nor the echoes add up
// to, so the receiver rejects it, even where the 16-bit sum of what it got
// matches (two flips of one bit that cancel out).
TEST_F(BlockExchange, SyncSenderRefusesABlockWhoseEchoesDiffer) {
    const Bytes zeros(129, 0x00);
    Bytes far_off(128, 0xFF);  // the echoes add up to 0x8000: the refusal avoids it
    far_off.push_back(0x80);
    struct {
        const char* name;
        Bytes data;
        Bytes echoes;
        uint16_t checksum_sent;
    } cases[] = {
        {"OneByteFlipped", {0x10, 0x20, 0x30}, {0x10, 0x24, 0x30}, 0x0060 ^ 0x8000},
        {"TwoFlipsThatCancel", {0x10, 0x20, 0x30}, {0x00, 0x30, 0x30}, 0x0060 ^ 0x8000},
        {"EchoesAtTheFirstRefusal", zeros, far_off, 0x4000},
        {"EchoesFaithful", {0x10, 0x20, 0x30}, {0x10, 0x20, 0x30}, 0x0060},
    };
    const Agreement sync{1, 1, 2, 2};
    for (const auto& c : cases) {
        uart_close();
        open(sync);
        test::peer_receives_block_until_ready(line(), static_cast<uint16_t>(c.data.size()), sync);
        for (size_t i = 0; i < c.data.size(); ++i) line().expect({c.data[i]}).reply({c.echoes[i]}, 1);
        line().reply({0x06}, kCommandSpeed).expect(test::word_bytes(c.checksum_sent));
        EXPECT_EQ(block_send(static_cast<int>(c.data.size()), c.data.data(), kMethodSync), 0) << c.name;
        expect_script_done();
        expect_command_state();
    }
}

// The receiver's divisor or method word arrived with a bit flipped into a
// value the settings do not offer. The receiver agreed from the words it
// sent and waits for the data, so the block goes on: as it stands where
// every value the receiver may have sent gives the same agreement (ours is
// the slowest speed, or Sync), otherwise at the most likely agreement with
// a checksum that cannot match, so the receiver asks for it again.
TEST_F(BlockExchange, SenderStaysInStepWhenAReceiversWordArrivesFlipped) {
    const Bytes data = test::pattern_bytes(24, 3);
    const uint16_t sum = test::sum16(data);
    struct {
        const char* name;
        Agreement agreement;    // what the receiver really sent and agreed
        uint16_t divisor_seen;  // its words as the sender got them
        uint16_t method_seen;
        uint16_t checksum_sent;
    } cases[] = {
        {"MethodFlippedAwayFromNoSync", {1, 1, 1, 1}, 1, 0x0005, static_cast<uint16_t>(sum ^ 0x8000)},
        {"MethodFlippedWhileWeAskForSync", {1, 1, 2, 1}, 1, 0x0005, sum},
        {"DivisorFlippedAwayFromFastest", {1, 1, 1, 1}, 0x0005, 1, static_cast<uint16_t>(sum ^ 0x8000)},
        {"DivisorFlippedWhileWeAreSlowest", {6, 6, 1, 1}, 0x0106, 1, sum},
        {"BothFlippedHighByte", {1, 1, 1, 1}, 0x0101, 0x4001, static_cast<uint16_t>(sum ^ 0x8000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uart_close();
        open(c.agreement);
        const size_t speeds_before = line().divisor_history().size();
        line().expect({SYN, SOH}).reply({ACK}, kCommandSpeed).expect(test::word_bytes(24));
        line().reply(test::word_bytes(c.divisor_seen), kCommandSpeed)
            .expect(test::word_bytes(static_cast<uint16_t>(c.agreement.program_divisor)));
        line().reply(test::word_bytes(c.method_seen), kCommandSpeed)
            .expect(test::word_bytes(static_cast<uint16_t>(c.agreement.program_method)));
        line().reply({0x06}, c.agreement.divisor());
        if (c.agreement.sync()) {
            for (uint8_t b : data) line().expect({b}).reply({b}, c.agreement.divisor());
        } else {
            line().expect(data);
        }
        line().reply({0x06}, kCommandSpeed).expect(test::word_bytes(c.checksum_sent));
        EXPECT_EQ(block_send(24, data.data(), c.agreement.program_method), 0);
        expect_script_done();
        const std::vector<uint16_t>& speeds = line().divisor_history();
        const std::vector<uint16_t> expected = speeds_for(c.agreement);
        // The speeds of this block: the changes after those of the last case.
        EXPECT_EQ(std::vector<uint16_t>(speeds.begin() + static_cast<long>(speeds_before), speeds.end()),
                  std::vector<uint16_t>(expected.begin() + 1, expected.end()));
        expect_command_state();
    }
}

// The method the caller asks for is the one announced, whatever the
// settings say.
TEST_F(BlockExchange, SenderAnnouncesTheMethodAskedFor) {
    const Bytes data = test::pattern_bytes(20);
    test::peer_receives_block(line(), data, Agreement{1, 1, 2, 1});
    EXPECT_EQ(block_send(20, data.data(), kMethodSync), 0);
    expect_script_done();
}

// ---- Receiver -----------------------------------------------------------

class BlockReceive : public BlockExchange, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockReceive, AgreesTakesTheDataAtTheAgreedSpeedAndMatchesTheChecksum) {
    const BlockCase& c = GetParam();
    uart_close();
    open(c.agreement);
    test::peer_sends_block(line(), {c.data}, c.agreement);
    test::expect_verdict(line(), ACK);
    std::vector<uint8_t> buffer(kBlockSize);
    ASSERT_EQ(block_header_wait(), SOH);
    const BlockResult r = receive_and_answer(buffer.data());
    expect_script_done();
    EXPECT_TRUE(r.matched);
    EXPECT_FALSE(r.sender_silent);
    ASSERT_EQ(r.length, static_cast<int>(c.data.size()));
    EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), buffer.begin()));
    EXPECT_EQ(block_checksum, test::sum16(c.data));
    EXPECT_EQ(line().divisor_history(), speeds_for(c.agreement));
    expect_command_state();
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockReceive, ::testing::ValuesIn(block_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockExchange, ReceiverRejectsAChecksumThatDiffersAndTakesTheNextBlock) {
    const Bytes data = test::pattern_bytes(500);
    std::vector<uint8_t> buffer(kBlockSize);
    test::peer_sends_block(line(), {data, -1, test::sum16(data) ^ 0x0100});
    test::expect_verdict(line(), NAK);
    test::peer_sends_block(line(), {data});
    test::expect_verdict(line(), ACK);

    ASSERT_EQ(block_header_wait(), SOH);
    EXPECT_FALSE(receive_and_answer(buffer.data()).matched);
    ASSERT_EQ(block_header_wait(), SOH);
    EXPECT_TRUE(receive_and_answer(buffer.data()).matched);
    expect_script_done();
}

// A length that no sender of this design announces (a flipped bit in the
// length word) is refused after the agreement's words, at command speed,
// before any data: SYN NAK where the sender awaits the ready signal, no
// change of speed, nothing stored, and the next block received in step.
struct BadLengthCase {
    const char* name;
    int length;
    Agreement agreement;
};

void PrintTo(const BadLengthCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockBadLength : public BlockExchange, public ::testing::WithParamInterface<BadLengthCase> {};

TEST_P(BlockBadLength, IsRefusedBeforeTheDataAndAnsweredNak) {
    const BadLengthCase& c = GetParam();
    uart_close();
    open(c.agreement);
    line().reply({SYN, SOH}, kCommandSpeed).expect({ACK});
    line().reply(test::word_bytes(static_cast<uint16_t>(c.length)), kCommandSpeed);
    line().expect(test::word_bytes(static_cast<uint16_t>(c.agreement.program_divisor)));
    line().reply(test::word_bytes(static_cast<uint16_t>(c.agreement.peer_divisor)), kCommandSpeed);
    line().expect(test::word_bytes(static_cast<uint16_t>(c.agreement.program_method)));
    line().reply(test::word_bytes(static_cast<uint16_t>(c.agreement.peer_method)), kCommandSpeed);
    test::expect_verdict(line(), NAK);
    const Bytes good = test::pattern_bytes(10, 4);
    test::peer_sends_block(line(), {good}, c.agreement);
    test::expect_verdict(line(), ACK);

    constexpr size_t kGuard = 64;
    std::vector<uint8_t> buffer(kBlockSize + kGuard, 0xEE);
    ASSERT_EQ(block_header_wait(), SOH);
    const BlockResult bad = receive_and_answer(buffer.data());
    EXPECT_FALSE(bad.matched);
    EXPECT_FALSE(bad.sender_silent);
    EXPECT_EQ(bad.length, 0);
    EXPECT_EQ(line().divisor_history(), std::vector<uint16_t>{kCommandSpeed});
    for (size_t i = kBlockSize; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << i;
    ASSERT_EQ(block_header_wait(), SOH);
    const BlockResult next = receive_and_answer(buffer.data());
    EXPECT_TRUE(next.matched);
    EXPECT_EQ(next.length, 10);
    expect_script_done();
    expect_command_state();
}

INSTANTIATE_TEST_SUITE_P(Lengths, BlockBadLength,
                         ::testing::Values(BadLengthCase{"Zero", 0, {1, 1, 1, 1}},
                                           BadLengthCase{"OneOverTheBuffer", kBlockSize + 1, {1, 1, 1, 1}},
                                           BadLengthCase{"OneOverTheBufferSync", kBlockSize + 1, {1, 1, 2, 1}},
                                           BadLengthCase{"Largest", 65535, {4, 1, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Header scan --------------------------------------------------------

TEST_F(BlockExchange, HeaderScanFindsSynSohOrSynSubAndDropsASynWithTheByteAfterIt) {
    struct {
        const char* name;
        Bytes wire;
        int expected;
        size_t left;  // bytes of the wire not consumed
    } cases[] = {
        {"Header", {SYN, SOH}, SOH, 0},
        {"EndOfData", {SYN, SUB}, SUB, 0},
        {"NoiseFirst", {'x', ACK, SOH, SYN, SUB}, SUB, 0},
        {"SynSynSohIsNoHeader", {SYN, SYN, SOH, 'x', SYN, SUB}, SUB, 0},
        {"SynOtherDropped", {SYN, ACK, SYN, SOH, 'z'}, SOH, 1},
    };
    for (const auto& c : cases) {
        line().inject(c.wire);
        EXPECT_EQ(block_header_wait(), c.expected) << c.name;
        // What is left is read back; only the bytes after the header remain.
        size_t left = 0;
        while (link_wait_any() >= 0) ++left;
        EXPECT_EQ(left, c.left) << c.name;
    }
}

TEST_F(BlockExchange, TimedHeaderScanGivesUpWhenNoHeaderComes) {
    line().inject({SYN, SYN, SOH, 'x'});
    const uint32_t start = ticks();
    EXPECT_EQ(block_header_wait_within(kControlWaitTicks), -1);
    EXPECT_GE(ticks() - start, 180u);
    EXPECT_LE(ticks() - start, 182u);
    line().inject({'y', SYN, SUB});
    EXPECT_EQ(block_header_wait_within(kControlWaitTicks), SUB);
}

TEST_F(BlockExchange, VerdictsAreSynAckAndSynNak) {
    line().expect({SYN, ACK, SYN, NAK});
    block_ack();
    block_nak();
    expect_script_done();
}

// ---- Time limits at the transfer speed ------------------------------------

struct SenderTimeoutCase {
    const char* name;
    Agreement agreement;
    int echoes;  // with Sync: echoes the peer gives before it falls silent; -1: no ready signal
};

void PrintTo(const SenderTimeoutCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockSendTimeout : public BlockExchange, public ::testing::WithParamInterface<SenderTimeoutCase> {};

TEST_P(BlockSendTimeout, ReturnsToCommandSpeedAndSendsNoChecksum) {
    const SenderTimeoutCase& c = GetParam();
    uart_close();
    open(c.agreement);
    const Bytes data = test::pattern_bytes(100);
    if (c.echoes < 0) {
        // Everything up to the ready signal, which never comes.
        line().expect({SYN, SOH}).reply({ACK}, kCommandSpeed).expect(test::word_bytes(100));
        line().reply(test::word_bytes(static_cast<uint16_t>(c.agreement.peer_divisor)), kCommandSpeed);
        line().expect(test::word_bytes(static_cast<uint16_t>(c.agreement.program_divisor)));
        line().reply(test::word_bytes(static_cast<uint16_t>(c.agreement.peer_method)), kCommandSpeed);
        line().expect(test::word_bytes(static_cast<uint16_t>(c.agreement.program_method)));
    } else {
        test::peer_receives_block_until_ready(line(), 100, c.agreement);
        if (c.agreement.sync()) {
            for (int i = 0; i < c.echoes; ++i) line().expect({data[i]}).reply({data[i]}, c.agreement.divisor());
            line().expect({data[static_cast<size_t>(c.echoes)]});  // no echo comes for this one
        } else {
            line().expect(data);  // no end signal comes
        }
    }
    const uint32_t start = ticks();
    EXPECT_EQ(block_send(100, data.data(), transfer_method()), -1);
    const uint32_t waited = ticks() - start;
    EXPECT_GE(waited, 180u);
    EXPECT_LE(waited, 190u);
    expect_script_done();
    expect_command_state();
    // Nothing after the data: the checksum is not sent.
    const Bytes& sent = line().sent();
    if (c.echoes < 0) {
        EXPECT_EQ(sent.size(), 2u + 6u);
    } else {
        const size_t data_sent = c.agreement.sync() ? static_cast<size_t>(c.echoes) + 1 : data.size();
        EXPECT_EQ(sent.size(), 2u + 6u + data_sent);
    }
}

INSTANTIATE_TEST_SUITE_P(Waits, BlockSendTimeout,
                         ::testing::Values(SenderTimeoutCase{"NoReadySignal", {1, 1, 1, 1}, -1},
                                           SenderTimeoutCase{"NoEndSignal", {1, 1, 1, 1}, 0},
                                           SenderTimeoutCase{"EchoStopsAtTheFirstByte", {1, 1, 2, 2}, 0},
                                           SenderTimeoutCase{"EchoStopsMidBlock", {2, 4, 1, 2}, 37}),
                         [](const auto& info) { return std::string(info.param.name); });

// A peer that answers the header and then falls silent, at each step of
// the agreement: both sides come back at command speed by themselves.
TEST_F(BlockExchange, SenderComesBackWhenTheAgreementStops) {
    const Bytes data = test::pattern_bytes(10);
    struct {
        const char* name;
        size_t words;  // of the receiver's two words, how many come
    } cases[] = {{"NoDivisor", 0}, {"NoMethod", 1}};
    for (const auto& c : cases) {
        line().clear_sent();
        line().expect({SYN, SOH}).reply({ACK}, kCommandSpeed).expect(test::word_bytes(10));
        if (c.words >= 1) line().reply(test::word_bytes(1), kCommandSpeed).expect(test::word_bytes(1));
        const uint32_t start = ticks();
        EXPECT_EQ(block_send(10, data.data(), transfer_method()), -1) << c.name;
        EXPECT_GE(ticks() - start, 180u) << c.name;
        EXPECT_LE(ticks() - start, 185u) << c.name;
        expect_script_done();
        EXPECT_EQ(line().sent().size(), 4u + 2 * c.words) << c.name;
        EXPECT_EQ(line().divisor_history(), std::vector<uint16_t>{kCommandSpeed});
        expect_command_state();
    }
}

TEST_F(BlockExchange, ReceiverComesBackWhenTheAgreementStops) {
    // The sender's answers, each given once the receiver's step it answers
    // is out; the sender then falls silent.
    struct {
        const char* name;
        std::vector<std::pair<Bytes, Bytes>> steps;  // receiver's step, sender's answer
        Bytes sent;                                  // the receiver's answers
    } cases[] = {{"NoLength", {{{ACK}, {}}}, {ACK}},
                 {"NoDivisor", {{{ACK}, {0x00, 0x0A}}, {{0x00, 0x01}, {}}}, {ACK, 0x00, 0x01}},
                 {"NoMethod",
                  {{{ACK}, {0x00, 0x0A}}, {{0x00, 0x01}, {0x00, 0x01}}, {{0x00, 0x01}, {}}},
                  {ACK, 0x00, 0x01, 0x00, 0x01}}};
    std::vector<uint8_t> buffer(kBlockSize);
    for (const auto& c : cases) {
        line().clear_sent();
        line().inject({SYN, SOH});
        for (const auto& [step, answer] : c.steps) line().expect(step).reply(answer);
        ASSERT_EQ(block_header_wait(), SOH);
        const uint32_t start = ticks();
        const BlockResult r = block_receive(buffer.data());
        EXPECT_FALSE(r.matched) << c.name;
        EXPECT_TRUE(r.sender_silent) << c.name;
        EXPECT_GE(ticks() - start, 180u) << c.name;
        EXPECT_LE(ticks() - start, 185u) << c.name;
        EXPECT_EQ(line().sent(), c.sent) << c.name;
        EXPECT_EQ(line().divisor_history(), std::vector<uint16_t>{kCommandSpeed});
        expect_command_state();
    }
}

struct ReceiverTimeoutCase {
    const char* name;
    Agreement agreement;
    size_t sent;      // data bytes the peer sends before it falls silent
    bool checksum;    // whether the checksum stage is reached (all data sent)
    uint32_t limit = 180;  // ticks the receiver waits: 18 for the first data byte
};

void PrintTo(const ReceiverTimeoutCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockReceiveTimeout : public BlockExchange, public ::testing::WithParamInterface<ReceiverTimeoutCase> {};

TEST_P(BlockReceiveTimeout, ReturnsToCommandSpeedWithInterruptsOnAndAnswersNak) {
    const ReceiverTimeoutCase& c = GetParam();
    uart_close();
    open(c.agreement);
    const Bytes data = test::pattern_bytes(200);
    test::peer_sends_part_of_block(line(), data, c.sent, c.agreement);
    if (c.checksum) line().expect({0x06});  // the end signal; the checksum never comes
    test::expect_verdict(line(), NAK);

    // While the data are awaited, neither the UART's interrupt nor the
    // processor's is on.
    bool interrupts_seen_on = false;
    bool waited_at_transfer_speed = false;
    fake_.clock().on_wait = [&] {
        if (fake_.machine().uart(1).divisor() == kCommandSpeed) return;
        waited_at_transfer_speed = true;
        if (fake_.machine().interrupts_enabled() || fake_.machine().uart(1).interrupt_enable() != 0)
            interrupts_seen_on = true;
    };
    std::vector<uint8_t> buffer(kBlockSize);
    ASSERT_EQ(block_header_wait(), SOH);
    const uint32_t start = ticks();
    const BlockResult r = receive_and_answer(buffer.data());
    fake_.clock().on_wait = nullptr;
    EXPECT_FALSE(r.matched);
    EXPECT_TRUE(r.sender_silent);
    EXPECT_GE(ticks() - start, c.limit);
    EXPECT_LE(ticks() - start, c.limit + 10);
    EXPECT_EQ(waited_at_transfer_speed, !c.checksum);
    EXPECT_FALSE(interrupts_seen_on);
    expect_script_done();
    expect_command_state();
}

INSTANTIATE_TEST_SUITE_P(Waits, BlockReceiveTimeout,
                         ::testing::Values(ReceiverTimeoutCase{"NoData", {1, 1, 1, 1}, 0, false, 18},
                                           ReceiverTimeoutCase{"SilentMidBlock", {1, 4, 1, 1}, 120, false},
                                           ReceiverTimeoutCase{"SilentMidBlockSync", {2, 1, 2, 2}, 57, false},
                                           ReceiverTimeoutCase{"NoChecksum", {1, 1, 1, 1}, 200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
