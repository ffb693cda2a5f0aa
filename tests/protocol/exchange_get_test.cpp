// Copy remote to local, both sides: fetch_file as the local side (after the
// request, as the copy command makes it) against a scripted remote, and
// serve_get_file as the remote against a scripted requester.
#include <gtest/gtest.h>

#include "block_script.h"
#include "commands/exchange_screens.h"
#include "link_fixture.h"
#include "pc/dos.h"
#include "protocol/file_exchanges.h"
#include "support/scripted_operator.h"

namespace exchangetest {
namespace {

const Bytes kTimeBytes{13, 9, 15, 14, 3, 2026 - 1980};  // 2026-03-14 15:09:26
const uint32_t kTimeWords = static_cast<uint32_t>((2026 - 1980) << 9 | 3 << 5 | 14) << 16 | (15 << 11 | 9 << 5 | 13);
const Bytes kFetchTrailer = bytes("\x16\x1a\x1a\x16\x1a\x1a\r\n");

class FetchTest : public LinkTest {
protected:
    // The copy command's part around fetch_file: the request, the remote's
    // echo of the path, fetch_file and the message for its outcome, and the
    // trailer line after it.
    void get_one(const char* remote_path, const char* local_path, const char* name) {
        link_send_text(CMD_GET_FILE);
        link_receive_byte();
        link_send_line(remote_path);
        ASSERT_EQ(link_wait_control(), ACK);
        char echo[kLineBufferSize];
        link_receive_line(echo);
        show_fetch_outcome(fetch_file(local_path, name), local_path, name);
        char trailer[kLineBufferSize];
        link_receive_line(trailer);
    }
    // The remote up to the size line, which the local side answers.
    void remote_serves(const std::string& path) {
        peer().expect(bytes("\x1b?G")).reply(one(ACK));
        peer().expect(line(path)).reply(one(ACK) + line(path));
    }
    // After the blocks: the end-of-data marker, the date and time, trailer.
    void remote_finishes() {
        peer().reply(Bytes{SYN, SUB}).expect(bytes("\r\n"));
        peer().reply(kTimeBytes).expect(bytes("\r\n"));
        peer().reply(kFetchTrailer);
    }
    int open_files() { return drives_->dos().open_handles(); }
};

struct SizeCase {
    const char* name;
    size_t size;
};

class FetchSizes : public FetchTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FetchSizes, FileArrivesWithDateAndTimeAndIsWritable) {
    const Bytes content = pattern_bytes(GetParam().size, 3);
    c_.dir("IN").file("IN/F.BIN", "old and longer than the new content? no matter");
    remote_serves("D:/OUT/F.BIN");
    peer().expect(one(ACK)).reply(line(std::to_string(content.size())));
    peer().expect(one(ACK));
    peer_sends_file(peer(), content);
    remote_finishes();

    get_one("D:/OUT/F.BIN", "C:/IN/F.BIN", "F.BIN");
    expect_in_step();
    EXPECT_EQ(bytes(c_.contents("IN/F.BIN")), content);
    EXPECT_EQ(file_time("C:/IN/F.BIN"), kTimeWords);
    EXPECT_EQ(pc::dos_get_attributes("C:/IN/F.BIN") & pc::kAttrReadOnly, 0);
    EXPECT_EQ(open_files(), 0);
    const std::string size = std::to_string(content.size());
    EXPECT_EQ(pc_->text_at(9, 25, 23), "File name:        F.BIN");
    EXPECT_EQ(pc_->text_at(11, 25, 18 + static_cast<int>(size.size())), "Bytes in File     " + size);
    EXPECT_EQ(pc_->text_at(13, 25, 18), "Loc. has recd.    ");
    EXPECT_EQ(pc_->text_at(13, 43, static_cast<int>(size.size()) + 6), size + " bytes");
}

INSTANTIATE_TEST_SUITE_P(Fetch, FetchSizes,
                         ::testing::Values(SizeCase{"empty", 0}, SizeCase{"one_full_block", 16384},
                                           SizeCase{"full_block_and_one_byte", 16385}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetchTest, TargetThatCannotBeCreatedIsRefusedAndShown) {
    remote_serves("C:/F.TXT");
    peer().expect(one(NAK)).reply(kFetchTrailer);
    test::ScriptedOperator op(*pc_);
    op.when(11, 28, "- Error -   Can't Open", {test::key(' ')}, [&] {
        EXPECT_EQ(pc_->text_at(13, (81 - 13) / 2, 13), "C:/NONE/F.TXT");
    });
    get_one("C:/F.TXT", "C:/NONE/F.TXT", "F.TXT");
    expect_in_step();
    EXPECT_TRUE(op.done()) << op.pending();
}

struct BadSize {
    const char* name;
    Bytes after_ack;  // what the remote sends where the size line belongs
    bool remote_waits;  // the remote awaits the answer to a size line
};

class FetchBadSizeLine : public FetchTest, public ::testing::WithParamInterface<BadSize> {};

// Not a size: NAK instead of ACK, the empty target removed, the operator
// told, and the exchange over in step with the remote, with no wait for a
// block that never comes.
TEST_P(FetchBadSizeLine, RefusedTargetRemovedOperatorTold) {
    const BadSize& c = GetParam();
    remote_serves("C:/REMOTE/F.TXT");
    peer().expect(one(ACK)).reply(c.after_ack);
    if (c.remote_waits) {
        peer().expect(one(NAK)).reply(kFetchTrailer);
    } else {
        peer().reply(kFetchTrailer).expect(one(NAK));
    }
    test::ScriptedOperator op(*pc_);
    op.when(11, 25, "- Error -   Remote Can't Find", {test::key(' ')},
            [&] { EXPECT_EQ(pc_->text_at(13, (81 - 5) / 2, 5), "F.TXT"); });
    get_one("C:/REMOTE/F.TXT", "C:/F.TXT", "F.TXT");
    expect_in_step();
    EXPECT_TRUE(op.done()) << op.pending();
    EXPECT_FALSE(c_.exists("F.TXT"));
    EXPECT_EQ(open_files(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fetch, FetchBadSizeLine,
    ::testing::Values(
        // The remote could not open the file: its end-of-data marker, then
        // the trailer line at once.
        BadSize{"end_of_data_marker", Bytes{SYN, SUB}, false},
        BadSize{"letters", line("12a4"), true},
        BadSize{"empty_line", line(""), true},
        BadSize{"signed", line("-5"), true},
        BadSize{"beyond_32_bits", line("4294967296"), true},
        BadSize{"overlong", line(std::string(40, '9')), true}),
    [](const auto& info) { return std::string(info.param.name); });

// The remote gave up after the seventh rejection: the incomplete target is
// removed and the operator told, with the target path.
TEST_F(FetchTest, StreamGivenUpBySenderRemovesTargetAndTellsOperator) {
    const Bytes content = pattern_bytes(20000, 5);
    const Bytes first = slice(content, 0, 16384), second = slice(content, 16384, 20000 - 16384);
    remote_serves("C:/R/F.BIN");
    peer().expect(one(ACK)).reply(line("20000"));
    peer().expect(one(ACK));
    peer_sends_block(peer(), first);
    for (int i = 0; i < 7; ++i) peer_sends_block(peer(), second, {}, {}, static_cast<uint16_t>(checksum(second) ^ 1), false);
    remote_finishes();
    test::ScriptedOperator op(*pc_);
    op.when(11, 20, "- Error -   File not received correctly", {test::key(' ')},
            [&] { EXPECT_EQ(pc_->text_at(13, (81 - 10) / 2, 10), "C:/GOT.BIN"); });
    get_one("C:/R/F.BIN", "C:/GOT.BIN", "F.BIN");
    expect_in_step();
    EXPECT_TRUE(op.done()) << op.pending();
    EXPECT_FALSE(c_.exists("GOT.BIN"));
    EXPECT_EQ(open_files(), 0);
}

TEST_F(FetchTest, SixRejectionsAreSurvivedAndTheFileKept) {
    const Bytes content = pattern_bytes(500, 6);
    remote_serves("C:/R/F.BIN");
    peer().expect(one(ACK)).reply(line("500"));
    peer().expect(one(ACK));
    for (int i = 0; i < 6; ++i) peer_sends_block(peer(), content, {}, {}, static_cast<uint16_t>(checksum(content) + 7), false);
    peer_sends_block(peer(), content);
    remote_finishes();
    get_one("C:/R/F.BIN", "C:/GOT.BIN", "F.BIN");
    expect_in_step();
    EXPECT_EQ(bytes(c_.contents("GOT.BIN")), content);
}

// ---- The remote side ----------------------------------------------------------

class ServeGetTest : public LinkTest {
protected:
    // The request with its path, the ACK and the echo, upper-cased.
    void request(const std::string& path, const std::string& echo) {
        peer().inject(bytes("\x1b?G"));
        peer().expect(one(ACK)).reply(line(path));
        peer().expect(one(ACK) + line(echo));
    }
};

TEST_F(ServeGetTest, SendsSizeBlocksDateTimeAndTrailer) {
    const Bytes content = pattern_bytes(16385, 9);
    c_.dir("DIR").file("DIR/F.BIN", std::string(content.begin(), content.end())).time("DIR/F.BIN", 2026, 3, 14, 15, 9, 27);
    request("c:/dir/f.bin", "C:/DIR/F.BIN");
    peer().reply(one(ACK)).expect(line("16385"));
    peer().reply(one(ACK));
    peer_receives_file(peer(), content);
    peer().expect(Bytes{SYN, SUB}).reply(bytes("\r\n"));
    peer().expect(kTimeBytes).reply(bytes("\r\n"));
    peer().expect(kFetchTrailer);
    serve();
    expect_in_step();
    EXPECT_EQ(drives_->dos().open_handles(), 0);
}

TEST_F(ServeGetTest, GivesUpAfterSeventhRejectionAndStillEndsInStep) {
    const Bytes content = pattern_bytes(100, 9);
    c_.file("F.BIN", std::string(content.begin(), content.end())).time("F.BIN", 2026, 3, 14, 15, 9, 27);
    request("C:/F.BIN", "C:/F.BIN");
    peer().reply(one(ACK)).expect(line("100"));
    peer().reply(one(ACK));
    // After the first rejection the server announces Sync.
    for (int i = 0; i < 7; ++i) peer_receives_block(peer(), content, Transfer{1, static_cast<uint16_t>(i == 0 ? 1 : 2)}, {}, false);
    peer().expect(Bytes{SYN, SUB}).reply(bytes("\r\n"));
    peer().expect(kTimeBytes).reply(bytes("\r\n"));
    peer().expect(kFetchTrailer);
    serve();
    expect_in_step();
}

struct ServeGetCase {
    const char* name;
    const char* path;
    std::function<void(test::ScriptedLine&)> script;  // after the request
};

class ServeGetShortExchanges : public ServeGetTest, public ::testing::WithParamInterface<ServeGetCase> {};

TEST_P(ServeGetShortExchanges, EndInStepWithFileClosed) {
    c_.file("F.TXT", "content");
    peer().inject(bytes("\x1b?G"));
    peer().expect(one(ACK)).reply(line(GetParam().path));
    GetParam().script(peer());
    serve();
    expect_in_step();
    EXPECT_EQ(drives_->dos().open_handles(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ServeGet, ServeGetShortExchanges,
    ::testing::Values(
        ServeGetCase{"empty_line", "", [](test::ScriptedLine& p) { p.expect(one(NAK)); }},
        // The requester could not create its target: only the trailer follows.
        ServeGetCase{"requester_refuses", "C:/F.TXT",
                     [](test::ScriptedLine& p) {
                         p.expect(one(ACK) + line("C:/F.TXT")).reply(one(NAK)).expect(kFetchTrailer);
                     }},
        ServeGetCase{"missing_file", "C:/NONE.TXT",
                     [](test::ScriptedLine& p) {
                         p.expect(one(ACK) + line("C:/NONE.TXT")).reply(one(ACK));
                         p.expect(Bytes{SYN, SUB} + kFetchTrailer);
                     }},
        ServeGetCase{"size_refused", "C:/F.TXT",
                     [](test::ScriptedLine& p) {
                         p.expect(one(ACK) + line("C:/F.TXT")).reply(one(ACK));
                         p.expect(line("7")).reply(one(NAK)).expect(kFetchTrailer);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace exchangetest
