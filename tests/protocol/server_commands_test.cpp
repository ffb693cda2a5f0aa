// The request server's dispatch and its handlers that need no block stream:
// batches, directories, erase, copy and print on the serving machine, quit.
// Each test gives the requester's bytes and the exact answers expected.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "link_fixture.h"
#include "pc/pc.h"
#include "screen/text.h"

namespace exchangetest {
namespace {

constexpr int kMenuPage = 1;
constexpr int kCommandPage = 2;
const Bytes kTrailerLine = bytes("\x16\x1a\x1a\r\n");

class ServerTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        // Something on the main screen that must still be there afterwards.
        set_cursor(3, 10);
        put_string("MAIN MENU STAND-IN", 0x07);
    }
    int active_page() { return pc_->video().active_page(); }
    bool main_screen_intact() { return active_page() == kMenuPage && pc_->text_at(3, 10, 18) == "MAIN MENU STAND-IN"; }
    bool busy_window_on(int page) {
        const bool on = pc_->text_at(13, 28, 25, page) == "Processing Remote Request";
        if (!on) ADD_FAILURE() << "page " << page << " row 13: [" << pc_->row_text(13, page) << "] active " << active_page();
        return on;
    }
};

// ---- Dispatch -------------------------------------------------------------

struct Ignored {
    const char* name;
    Bytes request;
};

class IgnoredRequests : public ServerTest, public ::testing::WithParamInterface<Ignored> {};

// Whatever is ignored is consumed without an answer, and the next command
// is served as usual.
TEST_P(IgnoredRequests, ConsumedSilentlyThenNextCommandServed) {
    peer().inject(GetParam().request + bytes("\x1b?A"));
    peer().expect(one(ACK));
    serve();
    expect_in_step();
    EXPECT_TRUE(busy_window_on(kCommandPage));
}

INSTANTIATE_TEST_SUITE_P(
    Server, IgnoredRequests,
    ::testing::Values(Ignored{"unknown_letter", bytes("\x1b?z")},
                      Ignored{"letter_case_matters", bytes("\x1b?n")},
                      Ignored{"esc_then_other_byte", bytes("\x1bX")},
                      Ignored{"esc_then_letter_without_question_mark", bytes("\x1b" "A")},
                      Ignored{"stray_bytes", bytes("\x06\x15hello\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, PollReturnsAtOnceWithNothingQueued) {
    request_poll();
    EXPECT_TRUE(peer().sent().empty());
    EXPECT_TRUE(main_screen_intact());
}

// The idle machine answers as soon as the request is in, without waiting
// for the next clock tick. The request trickles in as on a real line: one
// byte each time the machine waits for input. Once the last byte is in,
// the answers must go out before the machine waits again.
TEST_F(ServerTest, AnswersAsSoonAsTheRequestIsIn) {
    c_.file("A.TXT", "a");
    std::deque<uint8_t> trickle;
    for (uint8_t b : bytes("\x1b?f") + line("C:/A.TXT")) trickle.push_back(b);
    int waits_after_request = 0;
    pc_->clock().on_wait = [&] {
        if (!trickle.empty()) {
            peer().inject(one(trickle.front()));
            trickle.pop_front();
        } else if (peer().sent().size() < 3) {
            ++waits_after_request;
        }
    };
    peer().expect(Bytes{ACK, ACK, ACK});
    while (!trickle.empty() || !queue_empty()) {
        pc::bios_key_waiting();
        request_poll();
    }
    pc_->clock().on_wait = nullptr;
    expect_in_step();
    EXPECT_EQ(waits_after_request, 0);
}

// ---- Batches --------------------------------------------------------------

TEST_F(ServerTest, BatchKeepsBusyWindowUntilItsEnd) {
    peer().inject(bytes("\x1b?A"));
    peer().expect(one(ACK));
    serve();
    EXPECT_EQ(active_page(), kCommandPage);
    EXPECT_TRUE(busy_window_on(kCommandPage));
    EXPECT_EQ(pc_->attribute_at(13, 28), colours.progress_inverse);

    peer().inject(bytes("\x1b?B"));
    peer().expect(one(ACK));
    serve();
    expect_in_step();
    EXPECT_TRUE(main_screen_intact());
}

TEST_F(ServerTest, DirectoryCommandInsideBatchLeavesItsWindowOpen) {
    peer().inject(bytes("\x1b?A"));
    peer().expect(one(ACK));
    serve();
    peer().inject(bytes("\x1b?N"));
    peer().expect(one(ACK)).reply(line("C:/NEW")).expect(one(ACK)).expect(one(ACK));
    serve();
    EXPECT_EQ(active_page(), kCommandPage);
    peer().inject(bytes("\x1b?B"));
    peer().expect(one(ACK));
    serve();
    expect_in_step();
    EXPECT_TRUE(main_screen_intact());
    EXPECT_TRUE(c_.exists("NEW"));
}

TEST_F(ServerTest, StrayOrRepeatedBatchCommandsKeepScreenLevels) {
    // A batch end without a batch, then a batch begun twice and ended once.
    peer().inject(bytes("\x1b?B\x1b?A\x1b?A\x1b?B"));
    peer().expect(Bytes{ACK, ACK, ACK, ACK});
    serve();
    expect_in_step();
    EXPECT_TRUE(main_screen_intact());
}

// ---- Make and remove directory ----------------------------------------------

struct DirCase {
    const char* name;
    char letter;       // N or F
    const char* path;  // the line the requester sends
    uint8_t verdict;   // ACK or NAK
    const char* dir;   // host directory to look at afterwards ("" for none)
    bool exists_after;
};

class DirectoryCommands : public ServerTest, public ::testing::WithParamInterface<DirCase> {};

TEST_P(DirectoryCommands, AnswerAckAckThenVerdictBehindBusyWindow) {
    const DirCase& c = GetParam();
    c_.dir("OLD").dir("FULL").file("FULL/F.TXT", "x");
    pc_->trace().clear();
    peer().inject(bytes(std::string("\x1b?") + c.letter));
    peer().expect(one(ACK)).reply(line(c.path)).expect(one(ACK)).expect(one(c.verdict));
    serve();
    expect_in_step();
    if (*c.dir) {
        EXPECT_EQ(c_.exists(c.dir), c.exists_after);
    }
    // Opened and closed around the command.
    EXPECT_TRUE(busy_window_on(kCommandPage));
    EXPECT_TRUE(main_screen_intact());
}

INSTANTIATE_TEST_SUITE_P(
    Server, DirectoryCommands,
    ::testing::Values(DirCase{"make", 'N', "C:/NEWDIR", ACK, "NEWDIR", true},
                      DirCase{"make_lower_case", 'N', "c:/sub", ACK, "SUB", true},
                      DirCase{"make_nested", 'N', "C:/OLD/INNER", ACK, "OLD/INNER", true},
                      DirCase{"make_existing", 'N', "C:/OLD", NAK, "OLD", true},
                      DirCase{"make_empty_line", 'N', "", NAK, "", false},
                      DirCase{"make_below_missing", 'N', "C:/NONE/INNER", NAK, "NONE", false},
                      DirCase{"remove", 'F', "C:/OLD", ACK, "OLD", false},
                      DirCase{"remove_not_empty", 'F', "C:/FULL", NAK, "FULL", true},
                      DirCase{"remove_missing", 'F', "C:/NONE", NAK, "", false},
                      DirCase{"remove_empty_line", 'F', "", NAK, "", false},
                      DirCase{"remove_root", 'F', "C:/", NAK, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Erase ------------------------------------------------------------------

struct EraseCase {
    const char* name;
    const char* path;
    const char* file;  // host file to look at afterwards
    bool exists_after;
};

class EraseCommand : public ServerTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(EraseCommand, AnswersThreeAcksWhateverTheOutcome) {
    const EraseCase& c = GetParam();
    c_.file("A.TXT", "a").file("RO.TXT", "r").read_only("RO.TXT");
    peer().inject(bytes("\x1b?f"));
    peer().expect(one(ACK)).reply(line(c.path)).expect(one(ACK)).expect(one(ACK));
    serve();
    expect_in_step();
    if (*c.file) {
        EXPECT_EQ(c_.exists(c.file), c.exists_after);
    }
    EXPECT_TRUE(main_screen_intact());  // no window of its own
}

INSTANTIATE_TEST_SUITE_P(Server, EraseCommand,
                         ::testing::Values(EraseCase{"existing", "C:/A.TXT", "A.TXT", false},
                                           EraseCase{"lower_case", "c:/a.txt", "A.TXT", false},
                                           EraseCase{"missing", "C:/NONE.TXT", "A.TXT", true},
                                           EraseCase{"empty_line", "", "A.TXT", true},
                                           EraseCase{"read_only", "C:/RO.TXT", "RO.TXT", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Copy on the serving machine ----------------------------------------------

TEST_F(ServerTest, CopyOnRemoteCopiesContentAndTimeAfterUpperCasing) {
    c_.dir("DIR").file("SRC.TXT", "copied content").time("SRC.TXT", 2001, 2, 3, 4, 5, 6);
    peer().inject(bytes("\x1b?e") + line("c:/src.txt"));
    peer().expect(one(ACK)).reply(line("c:/dir/dst.txt")).expect(one(ACK)).expect(bytes("\r\n"));
    serve();
    expect_in_step();
    EXPECT_EQ(c_.contents("DIR/DST.TXT"), "copied content");
    EXPECT_EQ(file_time("C:/DIR/DST.TXT"), file_time("C:/SRC.TXT"));
    EXPECT_TRUE(main_screen_intact());
}

struct CopyRefusal {
    const char* name;
    std::string source;
    std::string target;
    Bytes answers;  // after the source line, with the target line in between
};

class CopyOnRemoteRefusals : public ServerTest, public ::testing::WithParamInterface<CopyRefusal> {};

TEST_P(CopyOnRemoteRefusals, AnsweredAndNothingWritten) {
    const CopyRefusal& c = GetParam();
    c_.file("SRC.TXT", "keep me");
    peer().inject(bytes("\x1b?e") + line(c.source));
    if (c.answers.size() == 1) {
        peer().expect(c.answers);
    } else {
        peer().expect(one(c.answers[0])).reply(line(c.target));
        peer().expect(Bytes(c.answers.begin() + 1, c.answers.end()));
    }
    serve();
    expect_in_step();
    EXPECT_EQ(c_.contents("SRC.TXT"), "keep me");
    EXPECT_EQ(c_.names(), std::vector<std::string>{"SRC.TXT"});
}

INSTANTIATE_TEST_SUITE_P(
    Server, CopyOnRemoteRefusals,
    ::testing::Values(CopyRefusal{"empty_source", "", "", Bytes{NAK}},
                      CopyRefusal{"empty_target", "C:/SRC.TXT", "", Bytes{ACK, NAK}},
                      // Not refused on the wire: the requester only learns the copy is over.
                      CopyRefusal{"missing_source", "C:/NONE.TXT", "C:/DST.TXT", Bytes{ACK, ACK, CR, LF}},
                      // One file in two spellings: copying it onto itself would empty it.
                      CopyRefusal{"same_file_other_case", "C:/SRC.TXT", "c:/src.txt", Bytes{ACK, ACK, CR, LF}},
                      CopyRefusal{"same_file_other_slash", "C:/SRC.TXT", "C:\\SRC.TXT", Bytes{ACK, ACK, CR, LF}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Print on the serving machine ---------------------------------------------

TEST_F(ServerTest, PrintFileSendsEveryByteThenFormFeedThenTrailer) {
    std::string content = "page one";
    content += '\x0c';
    content += "page two";
    content += '\x1a';
    content += '\0';
    content += "after\r\n";
    c_.file("DOC.TXT", content);
    peer().inject(bytes("\x1b?d") + line("c:/doc.txt"));
    peer().expect(one(ACK)).expect(kTrailerLine);
    serve();
    expect_in_step();
    EXPECT_EQ(pc_->printer().printed, bytes(content) + one(0x0C));
}

TEST_F(ServerTest, PrintFileOfMissingFilePrintsNothing) {
    peer().inject(bytes("\x1b?d") + line("C:/NONE.TXT"));
    peer().expect(one(ACK)).expect(kTrailerLine);
    serve();
    expect_in_step();
    EXPECT_TRUE(pc_->printer().printed.empty());
}

TEST_F(ServerTest, PrintFileWithEmptyLineIsRefused) {
    peer().inject(bytes("\x1b?d") + line(""));
    peer().expect(one(NAK));
    serve();
    expect_in_step();
    EXPECT_TRUE(pc_->printer().printed.empty());
}

// ---- Quit ---------------------------------------------------------------------

// The terminator reports, from inside the ending process, what was sent.
class ReportingTerminator : public pc::Terminator {
public:
    [[noreturn]] void terminate(int status) override {
        std::fprintf(stderr, "sent before exit: %s\n", line ? test::hex(line->sent()).c_str() : "?");
        std::fflush(stderr);
        std::_Exit(status);
    }
    test::ScriptedLine* line = nullptr;
};

TEST(ServerQuit, QuitSendsAckAndEndsWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::DriveDir c;
            host::Drives drives;
            std::string error;
            drives.map('C', c.path(), &error);
            test::FakePcOptions options;
            options.dos = &drives.dos();
            ReportingTerminator terminator;
            options.terminator = &terminator;
            test::FakePc* fake = new test::FakePc(options);
            terminator.line = &fake->line();
            reset_settings();
            init_colour_scheme();
            enter_program_screen();
            uart_open();
            fake->line().inject(bytes("\x1b?I"));
            for (int i = 0; i < 8; ++i) pc::bios_ticks();
            request_poll();
            std::fprintf(stderr, "request_poll returned\n");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "sent before exit: 06\n");
}

}  // namespace
}  // namespace exchangetest
