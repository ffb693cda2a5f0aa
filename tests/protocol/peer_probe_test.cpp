// What the requester learns of the other machine and what it makes of it,
// against scripted peers: a peer of the design (the probe ignored, the
// design's bytes exactly), a Zanthir (the probe answered, the checked
// requests), a Zanthir whose answers come late (its operator was in a
// menu), and a --plain machine on either side. And when what was learned
// is forgotten.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "link/link_silence.h"
#include "link/peer_kind.h"
#include "link_fixture.h"
#include "protocol/requests.h"

namespace exchangetest {
namespace {

const Bytes kProbe = bytes("\x1b?Z");
const Bytes kAnswer{SYN, 'Z', '1'};
const Bytes kEndOfData{SYN, SUB};
const Bytes kTrailer = bytes("\x16\x1a\x1a\r\n");

int choose_c(char, const void*) { return 'C'; }
int listing_arrives() { return 0; }

class PeerProbe : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        c_.file("EMPTY.TXT", "");
    }
    void TearDown() override {
        set_plain_link(false);
        LinkTest::TearDown();
    }

    // A batch begin that the other machine, a Zanthir, answers with the
    // probe's answer first.
    void learn_zanthir() {
        peer().expect(kProbe + bytes("\x1b?A")).reply(kAnswer + one(ACK));
        ASSERT_TRUE(request_batch_begin().done());
        ASSERT_EQ(peer_kind(), PeerKind::kZanthir);
    }
};

// A peer of the design ignores the probe and answers the batch begin: it
// is known from then on, so the next batch begin goes without the probe and
// the copies are the design's own requests.
TEST_F(PeerProbe, PeerOfTheDesignIgnoresItAndGetsTheDesignsBytes) {
    peer().expect(kProbe + bytes("\x1b?A")).reply(one(ACK));
    EXPECT_TRUE(request_batch_begin().done());
    EXPECT_EQ(peer_kind(), PeerKind::kDesign);
    peer().expect(bytes("\x1b?g")).reply(one(ACK)).expect(line("D:/T.TXT")).reply(one(NAK));
    EXPECT_EQ(request_put_file("C:/EMPTY.TXT", "D:/T.TXT").outcome, Outcome::kRefused);
    peer().expect(bytes("\x1b?A")).reply(one(ACK));
    EXPECT_TRUE(request_batch_begin().done());
    expect_in_step();
}

// The tree request carries the probe too; the drive letter that answers it
// alone says a peer of the design.
TEST_F(PeerProbe, TreeRequestCarriesTheProbe) {
    peer().expect(kProbe + bytes("\x1b?b")).reply(one('C')).expect(one('C')).reply(one(ACK)).expect(one(ACK));
    EXPECT_TRUE(request_get_tree(choose_c, nullptr, listing_arrives).done());
    EXPECT_EQ(peer_kind(), PeerKind::kDesign);
    expect_in_step();
}

TEST_F(PeerProbe, ZanthirsAnswerBeforeTheDriveLetterIsNoDriveLetter) {
    peer().expect(kProbe + bytes("\x1b?b")).reply(kAnswer + one('D')).expect(one('C')).reply(one(ACK)).expect(one(ACK));
    EXPECT_TRUE(request_get_tree(choose_c, nullptr, listing_arrives).done());
    EXPECT_EQ(peer_kind(), PeerKind::kZanthir);
    expect_in_step();
}

// A bit flipped in any byte of the answer that heads the reply: still the
// answer, and the exchange stays in step.
class FlippedAnswer : public PeerProbe, public ::testing::WithParamInterface<int> {};

TEST_P(FlippedAnswer, StillTakenForTheAnswer) {
    Bytes answer = kAnswer;
    answer[static_cast<size_t>(GetParam())] ^= 0x10;
    peer().expect(kProbe + bytes("\x1b?A")).reply(answer + one(ACK));
    EXPECT_TRUE(request_batch_begin().done());
    EXPECT_EQ(peer_kind(), PeerKind::kZanthir);
    expect_in_step();
}

INSTANTIATE_TEST_SUITE_P(Link, FlippedAnswer, ::testing::Values(0, 1, 2));

// Each request with a checked form, to a machine known to be a Zanthir: the
// checked letter, then the plain request's envelope byte for byte.
struct CheckedCase {
    const char* name;
    std::function<RequestResult()> request;
    Bytes command;
    Bytes plain_command;
    std::vector<std::pair<Bytes, Bytes>> script;  // the rest: awaited, answered
    Outcome outcome;
};

void PrintTo(const CheckedCase& c, std::ostream* os) { *os << c.name; }

class CheckedRequests : public PeerProbe, public ::testing::WithParamInterface<CheckedCase> {};

TEST_P(CheckedRequests, KnownZanthirGetsTheCheckedLetterInTheSameEnvelope) {
    const CheckedCase& c = GetParam();
    learn_zanthir();
    peer().expect(c.command).reply(one(ACK));
    for (const auto& [awaited, answer] : c.script) peer().expect(awaited).reply(answer);
    EXPECT_EQ(c.request().outcome, c.outcome);
    expect_in_step();
    EXPECT_EQ(peer_kind(), PeerKind::kZanthir);
}

// The plain letter instead, with nothing else changed, once this side is
// --plain: it never makes a checked request.
TEST_P(CheckedRequests, PlainSideMakesThePlainRequest) {
    const CheckedCase& c = GetParam();
    learn_zanthir();
    set_plain_link(true);
    peer().expect(c.plain_command).reply(one(ACK));
    for (const auto& [awaited, answer] : c.script) peer().expect(awaited).reply(answer);
    EXPECT_EQ(c.request().outcome, c.outcome);
    expect_in_step();
}

INSTANTIATE_TEST_SUITE_P(
    Link, CheckedRequests,
    ::testing::Values(
        CheckedCase{"put_file", [] { return request_put_file("C:/EMPTY.TXT", "D:/T.TXT"); }, bytes("\x1b?h"), bytes("\x1b?g"),
                    {{line("D:/T.TXT"), one(NAK)}}, Outcome::kRefused},
        CheckedCase{"get_file", [] { return request_get_file("D:/F.TXT", "C:/F.TXT", "F.TXT"); }, bytes("\x1b?H"), bytes("\x1b?G"),
                    {{line("D:/F.TXT"), one(NAK)}}, Outcome::kRefused},
        CheckedCase{"get_print_data", [] { return request_get_print_data("C:/P.TXT", nullptr); }, bytes("\x1b?i"), bytes("\x1b?a"),
                    {{line("C:/P.TXT"), one(NAK)}}, Outcome::kRefused}),
    [](const auto& info) { return std::string(info.param.name); });

// Printing has nothing to refuse before its content: the checked letter,
// its ACK, and then the checked stream's first record (SYN "Z" and its
// kind) where the plain request's first block header (SYN SOH) would be.
TEST_F(PeerProbe, CheckedPrintDataIsFollowedByTheCheckedStream) {
    c_.file("P.TXT", "printed");
    learn_zanthir();
    peer().expect(bytes("\x1b?j")).reply(one(ACK));
    request_print_data("C:/P.TXT");
    const Bytes sent = peer().sent();
    const Bytes opening = kProbe + bytes("\x1b?A") + bytes("\x1b?j");
    ASSERT_GT(sent.size(), opening.size() + 2) << test::hex(sent);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + static_cast<long>(opening.size())), opening) << test::hex(sent);
    EXPECT_EQ(sent[opening.size()], SYN);
    EXPECT_EQ(sent[opening.size() + 1], 'Z') << test::hex(sent);
}

TEST_F(PeerProbe, PlainPrintDataToAKnownZanthirIsTheDesignsRequest) {
    learn_zanthir();
    set_plain_link(true);
    peer().expect(bytes("\x1b?c")).reply(one(ACK)).expect(kEndOfData + kTrailer).reply(one(ACK));
    EXPECT_TRUE(request_print_data("C:/EMPTY.TXT").done());
    expect_in_step();
}

// The other end turned out not to take the checked request (another
// program there now): after a few seconds the plain request goes, the
// knowledge is gone, and the next batch begin probes again.
TEST_F(PeerProbe, UnansweredCheckedRequestFallsBackToThePlainOne) {
    learn_zanthir();
    peer().expect(bytes("\x1b?h"));
    peer().expect(bytes("\x1b?g")).reply(one(ACK)).expect(line("D:/T.TXT")).reply(one(NAK));
    const uint32_t before = pc::bios_ticks();
    EXPECT_EQ(request_put_file("C:/EMPTY.TXT", "D:/T.TXT").outcome, Outcome::kRefused);
    EXPECT_LT(pc::bios_ticks() - before, 180u) << "no silence: the command goes on";
    EXPECT_FALSE(link_fell_silent());
    EXPECT_EQ(peer_kind(), PeerKind::kUnknown);
    peer().expect(kProbe + bytes("\x1b?A")).reply(one(ACK));
    EXPECT_TRUE(request_batch_begin().done());
    expect_in_step();
}

TEST_F(PeerProbe, PlainSideNeverProbes) {
    set_plain_link(true);
    peer().expect(bytes("\x1b?A")).reply(one(ACK));
    peer().expect(bytes("\x1b?b")).reply(one('C')).expect(one('C')).reply(one(ACK)).expect(one(ACK));
    EXPECT_TRUE(request_batch_begin().done());
    EXPECT_TRUE(request_get_tree(choose_c, nullptr, listing_arrives).done());
    expect_in_step();
}

// What was learned goes with each of these; the next batch begin probes.
class ForgetEvents;

struct ForgetCase {
    const char* name;
    std::function<void(ForgetEvents&)> event;
};

void PrintTo(const ForgetCase& c, std::ostream* os) { *os << c.name; }

class ForgetEvents : public PeerProbe, public ::testing::WithParamInterface<ForgetCase> {
public:
    test::ScriptedLine& line() { return peer(); }
    void serve_now() { serve(); }
};

TEST_P(ForgetEvents, ForgottenThenProbedAgain) {
    learn_zanthir();
    GetParam().event(*this);
    EXPECT_EQ(peer_kind(), PeerKind::kUnknown);
    peer().expect(kProbe + bytes("\x1b?A")).reply(kAnswer + one(ACK));
    EXPECT_TRUE(request_batch_begin().done());
    EXPECT_EQ(peer_kind(), PeerKind::kZanthir);
    expect_in_step();
}

INSTANTIATE_TEST_SUITE_P(
    Link, ForgetEvents,
    ::testing::Values(
        ForgetCase{"quit_remote",
                   [](ForgetEvents& t) {
                       t.line().expect(bytes("\x1b?I")).reply(one(ACK));
                       request_quit();
                   }},
        ForgetCase{"silence", [](ForgetEvents&) { note_link_silence(); }},
        // The other program's exit sends an ACK outside any exchange.
        ForgetCase{"byte_outside_an_exchange",
                   [](ForgetEvents& t) {
                       t.line().inject(one(ACK));
                       t.serve_now();
                   }},
        ForgetCase{"line_gone", [](ForgetEvents& t) { t.line().set_carrier(false); }},
        ForgetCase{"line_gone_and_back",
                   [](ForgetEvents& t) {
                       t.line().set_carrier(false);
                       t.line().set_carrier(true);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// The other machine's operator was in a menu: the tree request after the
// probe got no answer within 55 ticks. The probe's answer then comes late,
// ahead of the answer to whatever this machine asks next: every wait drops
// it, and none takes it for its own answer.
struct LateCase {
    const char* name;
    std::function<RequestResult()> request;
    std::vector<std::pair<Bytes, Bytes>> script;  // the late answer leads the first reply
    Outcome outcome;
    PeerKind learned;
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class LateAnswer : public PeerProbe, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateAnswer, DroppedByTheNextExchangesWaits) {
    const LateCase& c = GetParam();
    peer().expect(kProbe + bytes("\x1b?b"));
    ASSERT_EQ(request_get_tree(choose_c, nullptr, listing_arrives).outcome, Outcome::kSilent);
    expect_in_step();
    ASSERT_FALSE(HasFailure()) << "the unanswered request's bytes, and nothing left over";
    for (size_t i = 0; i < c.script.size(); ++i) {
        peer().expect(c.script[i].first).reply(i == 0 ? kAnswer + c.script[i].second : c.script[i].second);
    }
    const RequestResult got = c.request();
    EXPECT_EQ(got.outcome, c.outcome);
    expect_in_step();
    EXPECT_EQ(peer_kind(), c.learned);
}

INSTANTIATE_TEST_SUITE_P(
    Link, LateAnswer,
    ::testing::Values(
        // An untimed wait, then two compared control waits: the late SYN
        // would be taken for the first answer and leave the last one over.
        LateCase{"make_dir", [] { return request_make_dir("C:/NEW"); },
                 {{bytes("\x1b?N"), one(ACK)}, {line("C:/NEW"), Bytes{ACK, ACK}}}, Outcome::kDone,
                 PeerKind::kUnknown},
        LateCase{"erase_file", [] { return request_erase_file("C:/OLD.TXT"); },
                 {{bytes("\x1b?f"), one(ACK)}, {line("C:/OLD.TXT"), Bytes{ACK, ACK}}}, Outcome::kDone,
                 PeerKind::kUnknown},
        // A compared control wait first: SYN is no ACK.
        LateCase{"copy_on_remote", [] { return request_copy_on_remote("C:/A.TXT", "C:/B.TXT"); },
                 {{bytes("\x1b?e") + line("C:/A.TXT"), one(ACK)}, {line("C:/B.TXT"), one(ACK) + bytes("\r\n")}},
                 Outcome::kDone, PeerKind::kUnknown},
        // The tree asked again (the probe again too): the late answer is
        // no current drive. It may be either probe's: the other machine
        // is a Zanthir all the same.
        LateCase{"get_tree_again", [] { return request_get_tree(choose_c, nullptr, listing_arrives); },
                 {{kProbe + bytes("\x1b?b"), one('D')}, {one('C'), one(ACK)}, {one(ACK), {}}}, Outcome::kDone,
                 PeerKind::kZanthir},
        // Both probes answered, the late one and the new one.
        LateCase{"batch_begin_both_answers", request_batch_begin,
                 {{kProbe + bytes("\x1b?A"), kAnswer + one(ACK)}}, Outcome::kDone, PeerKind::kZanthir},
        // Only the late one: the new probe was lost behind the other
        // machine's earlier request; that teaches nothing wrong.
        LateCase{"batch_begin_late_answer_only", request_batch_begin, {{kProbe + bytes("\x1b?A"), one(ACK)}},
                 Outcome::kDone, PeerKind::kZanthir},
        LateCase{"quit_remote", request_quit, {{bytes("\x1b?I"), one(ACK)}}, Outcome::kDone, PeerKind::kUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

// Late, while this machine idles at its main menu: dropped, nothing sent.
TEST_F(PeerProbe, LateAnswerAtTheMainMenuIsDropped) {
    peer().expect(kProbe + bytes("\x1b?b"));
    ASSERT_EQ(request_get_tree(choose_c, nullptr, listing_arrives).outcome, Outcome::kSilent);
    peer().inject(kAnswer);
    serve();
    expect_in_step();
    EXPECT_EQ(peer().sent(), kProbe + bytes("\x1b?b"));
}

// The same bytes where no probe is out (a file's date and time may hold
// them) are what they are.
TEST_F(PeerProbe, TheAnswersBytesAreDataWhenNoProbeIsOut) {
    peer().expect(kProbe + bytes("\x1b?A")).reply(one(ACK));
    ASSERT_TRUE(request_batch_begin().done());
    peer().inject(kAnswer + one(ACK));
    EXPECT_EQ(link_wait_control(), SYN);
    EXPECT_EQ(link_wait_any(), 'Z');
    EXPECT_EQ(link_wait_any(), '1');
    EXPECT_EQ(link_wait_control(), ACK);
    expect_in_step();
}

// The serving side: another Zanthir's probe answered, unless --plain, which
// ignores it and the checked letters as a peer of the design ignores any
// letter it does not know.
TEST_F(PeerProbe, ServerAnswersTheProbe) {
    peer().inject(kProbe + bytes("\x1b?A"));
    peer().expect(kAnswer + one(ACK));
    serve();
    expect_in_step();
}

// A requester that gave a tree request up long ago (its operator saw
// "Remote Not Connected") asks anew: the ESC that would cancel the drive
// exchange begins the fresh request, and the probe and the tree request
// behind it are both served.
TEST_F(PeerProbe, FreshRequestInPlaceOfTheDriveChoiceIsServed) {
    peer().inject(bytes("\x1b?b"));
    peer().expect(one('C')).reply(kProbe + bytes("\x1b?b"));
    peer().expect(kAnswer + one('C')).reply(one(ESC));
    serve();
    expect_in_step();
}

class PlainServer : public PeerProbe, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlainServer, IgnoresTheProbeAndTheCheckedLetters) {
    set_plain_link(true);
    peer().inject(bytes(GetParam()) + bytes("\x1b?A"));
    peer().expect(one(ACK));
    serve();
    expect_in_step();
    EXPECT_EQ(peer().sent(), one(ACK)) << "only the batch begin answered";
}

INSTANTIATE_TEST_SUITE_P(Server, PlainServer,
                         ::testing::Values("\x1b?Z", "\x1b?H", "\x1b?h", "\x1b?i", "\x1b?j"));

}  // namespace
}  // namespace exchangetest
