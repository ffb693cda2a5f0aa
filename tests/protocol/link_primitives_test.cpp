// The link primitives against a scripted peer: the bytes they send, the
// lines and words they take, and the two timed waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"
#include "support/fake_pc.h"

namespace {

using test::Bytes;
using test::bytes;

// Drives the link's send, receive and wait calls against a scripted serial line on a simulated
// machine. Sending tests compare the bytes that went out with a script or with the record of sent
// bytes; receiving tests mostly inject the input first and then make the call. Waits run on the
// machine's own clock, so limits are measured in its ticks or microseconds, and an on_wait hook
// lets a test look or act while a call is waiting.
constexpr int64_t kTickUs = 54925;  // 65,536 / 1,193,182 seconds

// The member fake_ is built before the constructor body runs and destroyed after the destructor
// body, so the port is opened and closed while the machine exists.
class LinkPrimitives : public ::testing::Test {
protected:
    LinkPrimitives() {
        reset_settings();
        uart_open();
    }
    ~LinkPrimitives() override { uart_close(); }

    test::ScriptedLine& line() { return fake_.line(1); }
    uint32_t ticks() { return pc::bios_ticks(); }

    // A wrong byte shows as a mismatch, while a call that sends too little shows only as unmet
    // script steps, so both are checked.
    void expect_script_done() {
        EXPECT_FALSE(line().mismatch()) << line().mismatch_text();
        EXPECT_EQ(line().unmet(), "");
    }

    test::FakePc fake_;
};

// ---- Sending ------------------------------------------------------------

TEST_F(LinkPrimitives, SendsTextLinesAndWordsHighByteFirst) {
    // The last step covers two words, 0xFF01 and 0, so a zero word must still go out as two bytes.
    line().expect(bytes("\x1b?g"))
        .expect(bytes("A:\\DIR\r\n"))
        .expect(bytes("\r\n"))
        .expect({0x12, 0x34})
        .expect({0xFF, 0x01, 0x00, 0x00});
    link_send_text(CMD_PUT_FILE);
    link_send_line("A:\\DIR");
    link_send_crlf();
    link_send_word(0x1234);
    link_send_word(0xFF01);
    link_send_word(0);
    expect_script_done();
}

TEST_F(LinkPrimitives, SendsNoTerminatorForAnEmptyTextAndOnlyCrLfForAnEmptyLine) {
    link_send_text("");
    link_send_line("");
    EXPECT_EQ(line().sent(), bytes("\r\n"));
}

// Every byte of a text, a line end or a word is followed by a pause before
// the next one goes out.
TEST_F(LinkPrimitives, PausesAfterEveryByteSent) {
    // Holds how many bytes had gone out at each wait. Two bytes each from the text, the line end
    // and the word make six; if two bytes left with no wait between them, the count in between
    // would be missing.
    std::vector<size_t> sent_at_waits;
    fake_.clock().on_wait = [&] { sent_at_waits.push_back(line().sent().size()); };
    link_send_text("ab");
    link_send_crlf();
    link_send_word(0x0102);
    // The hook refers to a local vector, and fake_ outlives this body, so it is removed before the
    // vector goes.
    fake_.clock().on_wait = nullptr;
    for (size_t n = 1; n <= 6; ++n) {
        EXPECT_NE(std::find(sent_at_waits.begin(), sent_at_waits.end(), n), sent_at_waits.end())
            << "no pause after byte " << n;
    }
}

TEST_F(LinkPrimitives, CommandTableHasSixteenDistinctCommandsOfEscQuestionLetter) {
    const char* commands[] = {CMD_BATCH_BEGIN,      CMD_BATCH_END,      CMD_REMOVE_DIR,
                              CMD_GET_FILE,         CMD_QUIT,           CMD_MAKE_DIR,
                              CMD_LIST_ENTRIES,     CMD_LIST_FILES,     CMD_LIST_FILES_QUIET,
                              CMD_GET_PRINT_DATA,   CMD_GET_TREE,       CMD_PRINT_DATA,
                              CMD_PRINT_FILE,       CMD_COPY_ON_REMOTE, CMD_ERASE_FILE,
                              CMD_PUT_FILE};
    // Same order as the array above: index 0 is A for CMD_BATCH_BEGIN, index 15 is g for
    // CMD_PUT_FILE. A new command needs its letter at the matching place.
    const std::string letters = "ABFGINOPQabcdefg";
    ASSERT_EQ(std::size(commands), letters.size());
    for (size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(std::string(commands[i]), std::string("\x1b?") + letters[i]) << i;
    }
    EXPECT_EQ(std::string(kEndOfDataMarker), "\x16\x1a");
    EXPECT_EQ(std::string(kTrailerMarker), "\x16\x1a\x1a");
}

// ---- Receiving ----------------------------------------------------------

struct LineCase {
    const char* name;
    std::string wire;      // what the peer sends
    int size;              // the receiving buffer
    std::string expected;  // the line stored
    std::string next;      // what the next line read gives: the line kept in step
};

class ReceiveLine : public LinkPrimitives, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReceiveLine, StoresTheTextBeforeCrAndDropsTheByteAfterIt) {
    const LineCase& c = GetParam();
    // The second line shows whether the first was consumed exactly: left-over text would appear
    // before NEXT, and a byte too many would cut its start.
    line().inject(bytes(c.wire + "NEXT\r\n"));
    // Eight guard bytes follow the size passed to the call, so an overrun lands in them and is
    // seen.
    std::vector<char> buffer(static_cast<size_t>(c.size) + 8, '#');
    link_receive_line(buffer.data(), c.size);
    EXPECT_EQ(std::string(buffer.data()), c.expected);
    // Nothing is written past the buffer's own size.
    for (size_t i = static_cast<size_t>(c.size); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '#') << i;
    char next[kLineBufferSize];
    link_receive_line(next);
    EXPECT_EQ(std::string(next), c.next);
}

const std::string k100(100, 'x');

// A buffer of 30 keeps 29 characters and the closing zero; the rest of the line is still read and
// dropped. The control byte case gives its length, 6, because the text holds a zero byte that
// would otherwise end it; the comparison also stops at that zero, so z is not expected.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReceiveLine,
    ::testing::Values(LineCase{"Path", "A:\\DIR\r\n", kLineBufferSize, "A:\\DIR", "NEXT"},
                      LineCase{"CrLfAlone", "\r\n", kLineBufferSize, "", "NEXT"},
                      LineCase{"NonLfAfterCrDropped", "ABC\rZ", kLineBufferSize, "ABC", "NEXT"},
                      LineCase{"CrAfterCrDropped", "ABC\r\r", kLineBufferSize, "ABC", "NEXT"},
                      LineCase{"Exactly79", std::string(79, 'p') + "\r\n", kLineBufferSize,
                               std::string(79, 'p'), "NEXT"},
                      LineCase{"Of100KeepsFirst79", k100 + "\r\n", kLineBufferSize, std::string(79, 'x'),
                               "NEXT"},
                      LineCase{"NameLineOf40Keeps29", std::string(40, 'n') + "\r\n", 30, std::string(29, 'n'),
                               "NEXT"},
                      LineCase{"ControlAndHighBytesKept", std::string("\x16\x1a\x1a\xff\x00z", 6) + "\r\n",
                               kLineBufferSize, "\x16\x1a\x1a\xff", "NEXT"}),
    [](const auto& info) { return std::string(info.param.name); });

// The value is unsigned: 0xFF, 0x01 gives 255 * 256 + 1 = 65281, not a negative number.
TEST_F(LinkPrimitives, ReceiveWordIsFirstByteTimes256PlusSecond) {
    struct {
        Bytes wire;
        uint16_t value;
    } cases[] = {{{0xFF, 0x01}, 0xFF01}, {{0x12, 0x34}, 0x1234}, {{0x00, 0x00}, 0}, {{0x40, 0x00}, 16384}};
    for (const auto& c : cases) {
        line().inject(c.wire);
        EXPECT_EQ(link_receive_word(), c.value) << test::hex(c.wire);
    }
}

// ---- Timed waits --------------------------------------------------------

TEST_F(LinkPrimitives, WaitControlDropsOtherBytesAndReturnsTheFirstControlByte) {
    // ESC is not among the bytes that end this wait: in the last case it is dropped with the
    // question mark and ACK is returned.
    struct {
        const char* wire;
        int expected;
    } cases[] = {{"X\x06", ACK}, {"X\x15", NAK}, {"abc\x01", SOH}, {"\r\n\x16", SYN}, {"\x1b?\x06", ACK}};
    for (const auto& c : cases) {
        line().inject(bytes(c.wire));
        const uint32_t start = ticks();
        EXPECT_EQ(link_wait_control(), c.expected) << c.wire;
        // One tick may pass by chance during the call, so the limit is below 2 rather than 0.
        EXPECT_LT(ticks() - start, 2u);
        EXPECT_EQ(line().pending_receive(), 0u);
    }
    // The byte after the control byte stays for the next read.
    line().inject(bytes("\x16\x15"));
    EXPECT_EQ(link_wait_control(), SYN);
    EXPECT_EQ(link_wait_control(), NAK);
}

TEST_F(LinkPrimitives, WaitControlGivesUpAfter180TicksWithoutAControlByte) {
    // The stray byte must not count as an answer.
    line().inject(bytes("X"));
    const uint32_t start = ticks();
    EXPECT_EQ(link_wait_control(), -1);
    const uint32_t waited = ticks() - start;
    EXPECT_GE(waited, 180u);
    EXPECT_LE(waited, 182u);
}

TEST_F(LinkPrimitives, WaitControlTakesAnAnswerThatComesJustBeforeTheLimit) {
    // The clock's own time: the tick count itself cannot be read from
    // inside the machine's wait.
    const uint32_t start = ticks();
    // 175 * 54,925 is 9,611,875 microseconds, five ticks before the wait would give up.
    const int64_t answer_at = fake_.clock().monotonic_us() + 175 * kTickUs;
    bool answered = false;
    fake_.clock().on_wait = [&] {
        // The flag keeps the hook from sending a second ACK at a later wait.
        if (!answered && fake_.clock().monotonic_us() >= answer_at) {
            line().inject({ACK});
            answered = true;
        }
    };
    EXPECT_EQ(link_wait_control(), ACK);
    fake_.clock().on_wait = nullptr;
    EXPECT_GE(ticks() - start, 175u);
    EXPECT_LE(ticks() - start, 180u);
}

TEST_F(LinkPrimitives, WaitAnyReturnsAnyByteAtOnceOrMinusOneAfter55Ticks) {
    // Zero and 0xFF must come back as 0 and 255, distinct from the -1 that means silence.
    for (int value : {int{'C'}, 0x00, 0xFF, int{ESC}}) {
        line().inject({static_cast<uint8_t>(value)});
        const uint32_t start = ticks();
        EXPECT_EQ(link_wait_any(), value);
        EXPECT_LT(ticks() - start, 2u);
    }
    const uint32_t start = ticks();
    EXPECT_EQ(link_wait_any(), -1);
    EXPECT_GE(ticks() - start, 55u);
    EXPECT_LE(ticks() - start, 57u);
}

// A wait that starts a few seconds before midnight, when the tick count
// returns to 0, still lasts its 55 ticks (about 3 seconds).
TEST(LinkWaitMidnight, WaitSpansTheReturnOfTheTickCountToZero) {
    test::FakePcOptions options;
    // The clock starts one second before midnight, so about two thirds of the wait falls after the
    // count has returned to 0.
    options.time_of_day_us = 86400LL * 1000000 - 1000000;
    test::FakePc fake(options);
    reset_settings();
    uart_open();
    // A difference of tick counts would be wrong across midnight, so the monotonic clock is used:
    // 55 * 54,925 is 3,020,875 microseconds, inside the bounds below.
    const int64_t start = fake.clock().monotonic_us();
    EXPECT_EQ(link_wait_any(), -1);
    const int64_t waited = fake.clock().monotonic_us() - start;
    EXPECT_GE(waited, 3000000);
    EXPECT_LE(waited, 3200000);
    uart_close();
}

TEST_F(LinkPrimitives, SkipLineDropsUpToCrAndOneMoreOrGivesUpOnSilence) {
    line().inject(bytes("\x16\x1a\x1a\r\nA"));
    EXPECT_EQ(link_skip_line(kControlWaitTicks), 0);
    // The A right after CR LF must still be there, which shows that only one byte after the CR was
    // dropped.
    EXPECT_EQ(link_wait_any(), 'A');
    // With no CR the skip cannot finish and has to end by its time limit.
    line().inject(bytes("abc"));
    const uint32_t start = ticks();
    EXPECT_EQ(link_skip_line(kControlWaitTicks), -1);
    EXPECT_LE(ticks() - start, 182u);
}

}  // namespace
