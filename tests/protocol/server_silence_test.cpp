// The serving machine when its requester falls silent, sends junk, or plays
// the block exchange in a way no peer of this design does: every request
// ends within its time limits, nothing half-made is left on the disk, the
// screen is back at its level, and the next request is answered.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "block_script.h"
#include "link_fixture.h"
#include "pc/pc.h"
#include "screen/text.h"

namespace exchangetest {
namespace {

constexpr int kMenuPage = 1;
constexpr uint32_t kLimit = 180;  // ticks a server wait lasts without a byte
constexpr uint32_t kSlack = 10;   // the ticks of the exchange itself

// One step of the requester: the bytes it waits for (none for the first),
// then the bytes it sends.
struct Step {
    Bytes awaited;
    Bytes sent;
};

class SilenceTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        c_.file("A.TXT", "keep me");
        c_.file("SRC.TXT", "hello");
        set_cursor(3, 10);
        put_string("MAIN MENU STAND-IN", 0x07);
        names_before_ = c_.names();
    }

    void play(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            peer().expect(s.awaited);
            if (!s.sent.empty()) peer().reply(s.sent);
        }
    }

    // Serves what the requester sent; the virtual ticks it took.
    uint32_t serve_timed() {
        const uint32_t start = pc::bios_ticks();
        serve();
        return pc::bios_ticks() - start;
    }

    // The machine is idle at its main menu, with nothing open and nothing
    // new on its disk, and answers a fresh request at once.
    void expect_idle_and_answering() {
        EXPECT_EQ(pc_->video().active_page(), kMenuPage);
        EXPECT_EQ(pc_->text_at(3, 10, 18), "MAIN MENU STAND-IN");
        EXPECT_EQ(drives_->dos().open_handles(), 0);
        EXPECT_EQ(c_.names(), names_before_);
        EXPECT_EQ(c_.contents("A.TXT"), "keep me");
        peer().clear_sent();
        peer().inject(bytes("\x1b?f"));
        peer().expect(one(ACK)).reply(line("C:/NONE.TXT"));
        peer().expect(Bytes{ACK, ACK});
        // Well inside the 55 ticks of the requester's presence test.
        EXPECT_LE(serve_timed(), 10u) << "the fresh request waited";
        expect_in_step();
    }

    std::vector<std::string> names_before_;
};

struct SilentCase {
    const char* name;
    std::vector<Step> steps;  // the requester's part until it falls silent
    uint32_t limits;          // time limits the server may spend after that
};

void PrintTo(const SilentCase& c, std::ostream* out) { *out << c.name; }

const Bytes kPutAnswer = one(ACK) + bytes("\r\n") + line("NEW.BIN");
const Bytes kReady = one(ACK);

// The requester's side of one block header and agreement, up to the data.
std::vector<Step> put_until_data(uint16_t length) {
    return {{{}, bytes("\x1b?g")},
            {one(ACK), line("C:/NEW.BIN")},
            {kPutAnswer, Bytes{SYN, SOH}},
            {one(ACK), word(length)},
            {word(1), word(1)},
            {word(1), word(1)}};
}

std::vector<Step> with(std::vector<Step> steps, const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

const SilentCase kSilentCases[] = {
    {"esc_alone", {{{}, bytes("\x1b")}}, 1},
    {"esc_question_mark", {{{}, bytes("\x1b?")}}, 1},
    {"make_dir_no_line", {{{}, bytes("\x1b?N")}, {one(ACK), {}}}, 1},
    {"make_dir_line_without_lf", {{{}, bytes("\x1b?N")}, {one(ACK), bytes("C:/NEW\r")}}, 1},
    {"remove_dir_half_a_line", {{{}, bytes("\x1b?F")}, {one(ACK), bytes("C:/A")}}, 1},
    {"erase_half_a_line", {{{}, bytes("\x1b?f")}, {one(ACK), bytes("C:/A.TXT")}}, 1},
    {"copy_on_remote_no_source", {{{}, bytes("\x1b?e")}}, 1},
    {"copy_on_remote_no_target", {{{}, bytes("\x1b?e" "C:/SRC.TXT\r\n")}, {one(ACK), {}}}, 1},
    {"print_file_no_path", {{{}, bytes("\x1b?d")}}, 1},
    {"list_files_no_pattern", {{{}, bytes("\x1b?P")}, {one(ACK), line("C:/")}, {one(ACK), {}}}, 1},
    {"list_entries_no_nak_for_the_listing",
     {{{}, bytes("\x1b?O")}, {one(ACK), line("C:/")}, {one(ACK), line("C:/*.*")}, {Bytes{ACK, 0x07}, {}}},
     1},
    {"list_quiet_inside_the_listing",
     {{{}, bytes("\x1b?Q")},
      {one(ACK), line("C:/")},
      {one(ACK), line("C:/*.NONE")},
      {Bytes{ACK, 0x07}, one(NAK)},
      {line("0"), {}}},
     1},
    {"tree_no_ack_after_the_drive", {{{}, bytes("\x1b?b")}, {one('C'), one('C')}, {one(ACK), {}}}, 1},
    {"tree_no_nak_for_the_listing",
     {{{}, bytes("\x1b?b")}, {one('C'), one('C')}, {one(ACK), one(ACK)}, {one(0x07), {}}},
     1},
    {"put_no_path", {{{}, bytes("\x1b?g")}, {one(ACK), {}}}, 1},
    {"put_no_header", {{{}, bytes("\x1b?g")}, {one(ACK), line("C:/NEW.BIN")}, {kPutAnswer, {}}}, 1},
    {"put_no_length", {{{}, bytes("\x1b?g")}, {one(ACK), line("C:/NEW.BIN")}, {kPutAnswer, Bytes{SYN, SOH}}, {one(ACK), {}}}, 1},
    // A block cut short is answered SYN NAK for a sender still there to
    // send it again; its next header is awaited one more limit.
    {"put_inside_the_data",
     with(put_until_data(1000), {{kReady, Bytes(10, 'x')}, {Bytes{SYN, NAK}, {}}}),
     2},
    {"put_no_date_and_time",
     with(put_until_data(3),
          {{kReady, bytes("abc")}, {one(ACK), word(checksum(bytes("abc")))}, {Bytes{SYN, ACK}, Bytes{SYN, SUB}},
           {bytes("\r\n"), Bytes{1, 2}}}),
     1},
    {"get_no_path", {{{}, bytes("\x1b?G")}, {one(ACK), {}}}, 1},
    {"get_no_answer_to_the_path", {{{}, bytes("\x1b?G")}, {one(ACK), line("C:/SRC.TXT")}, {one(ACK) + line("C:/SRC.TXT"), {}}}, 1},
    {"get_no_answer_to_the_size",
     {{{}, bytes("\x1b?G")}, {one(ACK), line("C:/SRC.TXT")}, {one(ACK) + line("C:/SRC.TXT"), one(ACK)}, {line("5"), {}}},
     1},
    // The sending stream's own waits: the header's ACK (the header sent
    // ten times in that time, after which the block goes on), the divisor,
    // the verdict, and the line after the end-of-data marker (the marker
    // sent five times in that time).
    {"get_inside_the_stream",
     {{{}, bytes("\x1b?G")},
      {one(ACK), line("C:/SRC.TXT")},
      {one(ACK) + line("C:/SRC.TXT"), one(ACK)},
      {line("5"), one(ACK)},
      {repeated(Bytes{SYN, SOH}, 10) + word(5) + repeated(Bytes{SYN, SUB}, 5), {}}},
     4},
    {"print_data_no_header", {{{}, bytes("\x1b?c")}, {one(ACK), {}}}, 1},
    {"print_data_no_trailer", {{{}, bytes("\x1b?c")}, {one(ACK), Bytes{SYN, SUB}}}, 1},
    {"get_print_data_no_path", {{{}, bytes("\x1b?a")}, {one(ACK), {}}}, 1},
    // A request abandoned inside a batch abandons the batch: its window
    // goes too.
    {"erase_inside_a_batch", {{{}, bytes("\x1b?A")}, {one(ACK), bytes("\x1b?f")}, {one(ACK), {}}}, 1},
};

class SilentRequester : public SilenceTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentRequester, RequestEndsWithinItsLimitsAndTheNextIsAnswered) {
    const SilentCase& c = GetParam();
    play(c.steps);
    const uint32_t ticks = serve_timed();
    expect_in_step();
    EXPECT_GE(ticks, kLimit);
    EXPECT_LE(ticks, c.limits * (kLimit + 2) + kSlack);
    EXPECT_TRUE(pc_->printer().printed.empty());
    expect_idle_and_answering();
}

INSTANTIATE_TEST_SUITE_P(Server, SilentRequester, ::testing::ValuesIn(kSilentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A requester that gives an exchange up and asks anew --------------------

// A get of the 5-byte SRC.TXT up to the size line's answer.
std::vector<Step> get_until_header() {
    return {{{}, bytes("\x1b?G")},
            {one(ACK), line("C:/SRC.TXT")},
            {one(ACK) + line("C:/SRC.TXT"), one(ACK)},
            {line("5"), one(ACK)}};
}

// What a fresh erase request looks like from the requester, once served.
std::vector<Step> fresh_erase(const Bytes& awaited_first) {
    return {{awaited_first, bytes("\x1b?f")}, {one(ACK), line("C:/NONE.TXT")}, {Bytes{ACK, ACK}, {}}};
}

struct AbandonCase {
    const char* name;
    std::vector<Step> steps;  // up to and including the fresh request's answers
    uint32_t limits;          // time limits spent before the fresh request is answered
};

void PrintTo(const AbandonCase& c, std::ostream* out) { *out << c.name; }

const AbandonCase kAbandonCases[] = {
    {"inside_a_path_line", with({{{}, bytes("\x1b?N")}, {one(ACK), bytes("C:/HA")}}, fresh_erase({})), 0},
    {"put_before_its_first_header", with({{{}, bytes("\x1b?g")}, {one(ACK), line("C:/NEW.BIN")}}, fresh_erase(kPutAnswer)), 0},
    // The serving machine as the sender of a get: the fresh request comes
    // where the header's answer or the verdict was awaited.
    {"get_in_place_of_the_header_answer", with(get_until_header(), fresh_erase(Bytes{SYN, SOH})), 0},
    {"get_in_place_of_the_verdict",
     with(with(get_until_header(), {{Bytes{SYN, SOH}, one(ACK)},
                                    {word(5), word(1)},
                                    {word(1), word(1)},
                                    {word(1), kReady},
                                    {bytes("hello"), one(ACK)}}),
          fresh_erase(word(checksum(bytes("hello"))))),
     0},
    // The data of a block can hold any byte: the cut block costs its one
    // limit, and the request is heard where the next header is awaited.
    {"put_inside_the_data",
     with(with(put_until_data(1000), {{kReady, Bytes(10, 'x')}}), fresh_erase(Bytes{SYN, NAK})),
     1},
};

class AbandoningRequester : public SilenceTest, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(AbandoningRequester, FreshRequestIsServedWithinOneLimit) {
    const AbandonCase& c = GetParam();
    play(c.steps);
    const uint32_t ticks = serve_timed();
    expect_in_step();
    EXPECT_LE(ticks, c.limits * (kLimit + 2) + kSlack);
    expect_idle_and_answering();
}

INSTANTIATE_TEST_SUITE_P(Server, AbandoningRequester, ::testing::ValuesIn(kAbandonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The drive letter of the tree request is typed by the operator at the
// other machine: that wait alone has no limit.
TEST_F(SilenceTest, TreeDriveLetterIsAwaitedWithoutLimit) {
    peer().inject(bytes("\x1b?b"));
    int waits = 0;
    pc_->clock().on_wait = [&] {
        if (++waits == 2000) peer().inject(one(ESC));  // long after any limit
    };
    peer().expect(one('C'));
    const uint32_t ticks = serve_timed();
    pc_->clock().on_wait = nullptr;
    expect_in_step();
    EXPECT_GT(ticks, 5 * kLimit);
    expect_idle_and_answering();
}

// An open batch whose requester sends nothing keeps its window: between the
// requests of a batch the other machine's operator may be reading a
// message. It is closed by its end, and the machine still answers meanwhile.
TEST_F(SilenceTest, IdleBatchKeepsItsWindowUntilItsEnd) {
    peer().inject(bytes("\x1b?A"));
    peer().expect(one(ACK));
    serve();
    for (int i = 0; i < 40; ++i) pc::bios_ticks();
    EXPECT_EQ(pc_->text_at(13, 28, 25), "Processing Remote Request");
    peer().inject(bytes("\x1b?B"));
    peer().expect(one(ACK));
    serve();
    expect_in_step();
    expect_idle_and_answering();
}

// ---- Junk ahead of a request ------------------------------------------------

// Bytes that can only be dropped are taken as fast as they come: the
// request behind them is answered in the same tick, as the main loop runs.
TEST_F(SilenceTest, JunkAheadOfARequestIsTakenAtOnce) {
    Bytes junk(4000);
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i % 26 + 'a');
    peer().inject(junk + bytes("\x1b?A"));
    peer().expect(one(ACK));
    deliver();
    const uint32_t start = pc::bios_ticks();
    for (int pass = 0; pass < 10000 && peer().sent().empty(); ++pass) {
        pc::bios_key_waiting();  // the keyboard's half of a main loop pass
        request_poll();
    }
    EXPECT_LE(pc::bios_ticks() - start, 1u);
    expect_in_step();
}

// ---- The block agreement ----------------------------------------------------

struct AgreementCase {
    const char* name;
    uint16_t divisor;
    uint16_t method;
};

void PrintTo(const AgreementCase& c, std::ostream* out) { *out << c.name; }

class RefusedAgreement : public SilenceTest, public ::testing::WithParamInterface<AgreementCase> {};

// A put whose block announces a divisor or method the settings do not offer
// is answered SYN NAK at command speed; the block sent again with values
// the settings offer is taken.
TEST_P(RefusedAgreement, BlockIsRejectedWithoutASpeedChange) {
    const AgreementCase& c = GetParam();
    const Bytes content = bytes("content");
    play({{{}, bytes("\x1b?g")},
          {one(ACK), line("C:/NEW.BIN")},
          {kPutAnswer, Bytes{SYN, SOH}},
          {one(ACK), word(static_cast<uint16_t>(content.size()))},
          {word(1), word(c.divisor)},
          {word(1), word(c.method)},
          {Bytes{SYN, NAK}, {}}});
    peer_sends_block(peer(), content);
    peer().reply(Bytes{SYN, SUB}).expect(bytes("\r\n"));
    peer().reply(time_bytes(0, 0x21)).expect(bytes("\r\n") + one(ACK));
    serve();
    expect_in_step();
    EXPECT_EQ(c_.contents("NEW.BIN"), "content");
    // The command speed, then the one block taken at 115,200 and back.
    EXPECT_EQ(peer().divisor_history(), (std::vector<uint16_t>{kCommandDivisor, 1, kCommandDivisor}));
}

INSTANTIATE_TEST_SUITE_P(Server, RefusedAgreement,
                         ::testing::Values(AgreementCase{"divisor_32767", 0x7FFF, 1},
                                           AgreementCase{"divisor_3", 3, 1}, AgreementCase{"divisor_0", 0, 1},
                                           AgreementCase{"divisor_minus_1", 0xFFFF, 1},
                                           AgreementCase{"method_0", 1, 0}, AgreementCase{"method_3", 1, 3},
                                           AgreementCase{"method_minus_1", 6, 0xFFFF}),
                         [](const auto& info) { return std::string(info.param.name); });

// The serving machine as the sender (a get): a receiver announcing a
// divisor the settings do not offer gets no data and no change of speed.
TEST_F(SilenceTest, SenderDoesNotTakeUpADivisorOutsideTheSettings) {
    play({{{}, bytes("\x1b?G")},
          {one(ACK), line("C:/SRC.TXT")},
          {one(ACK) + line("C:/SRC.TXT"), one(ACK)},
          {line("5"), one(ACK)},
          {Bytes{SYN, SOH}, one(ACK)},
          {word(5), word(0x7FFF)},
          {word(1), word(1)},
          {word(1), Bytes{SYN, NAK}}});
    peer_receives_block(peer(), bytes("hello"), Transfer{1, 2}, {}, true);  // Sync after a rejection
    peer().expect(Bytes{SYN, SUB}).reply(bytes("\r\n"));
    peer().expect(time_bytes(file_time("C:/SRC.TXT"))).reply(bytes("\r\n"));
    peer().expect(bytes("\x16\x1a\x1a\x16\x1a\x1a\r\n"));
    serve();
    expect_in_step();
    EXPECT_EQ(peer().divisor_history(), (std::vector<uint16_t>{kCommandDivisor, 1, kCommandDivisor}));
}

// A burst of block headers already waiting when the server answers the
// first: the rest are not taken as the sender's answers, so the whole
// burst costs one time limit, and the partial file is gone.
TEST_F(SilenceTest, HeaderBurstCostsOneTimeLimit) {
    Bytes burst;
    for (int i = 0; i < 50; ++i) burst = burst + Bytes{SYN, SOH};
    play({{{}, bytes("\x1b?g")}, {one(ACK), line("C:/NEW.BIN")}, {kPutAnswer, burst}, {one(ACK), {}}});
    const uint32_t ticks = serve_timed();
    expect_in_step();
    EXPECT_GE(ticks, kLimit);
    EXPECT_LE(ticks, kLimit + kSlack);
    EXPECT_EQ(peer().divisor_history(), std::vector<uint16_t>{kCommandDivisor});
    expect_idle_and_answering();
}

}  // namespace
}  // namespace exchangetest
