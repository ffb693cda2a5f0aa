// Copy local to remote, both sides: request_put_file as the requester against a
// scripted remote, serve_put_file as the remote against a scripted
// requester. Every byte is checked.
#include <gtest/gtest.h>

#include "block_script.h"
#include "link_fixture.h"
#include "pc/dos.h"
#include "protocol/file_exchanges.h"
#include "protocol/requests.h"
#include "support/peer_scripts.h"

namespace exchangetest {
namespace {

// 2026-03-14 15:09:27 keeps only even seconds: 26 on the wire as 13.
constexpr int kYear = 2026, kMonth = 3, kDay = 14, kHour = 15, kMinute = 9, kSecond = 27;
const Bytes kSourceTimeBytes{13, 9, 15, 14, 3, 2026 - 1980};

class PutTest : public LinkTest {
protected:
    // The remote's part up to the first block: ACK to the command, ACK to
    // the path, its empty line and the name line.
    void remote_accepts(const std::string& target, const std::string& name) {
        peer().expect(bytes("\x1b?g")).reply(one(ACK));
        peer().expect(line(target)).reply(one(ACK) + line("") + line(name));
    }
    // The remote's part after the stream: CR LF, the date and time, CR LF,
    // the final ACK.
    void remote_finishes(const Bytes& time) {
        peer().expect(Bytes{SYN, SUB}).reply(bytes("\r\n"));
        peer().expect(time).reply(bytes("\r\n") + one(ACK));
    }
    int open_files() { return drives_->dos().open_handles(); }
};

struct SizeCase {
    const char* name;
    size_t size;
};

class PutSizes : public PutTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PutSizes, FileCrossesInBlocksWithDateAndTime) {
    const Bytes content = pattern_bytes(GetParam().size);
    c_.file("SRC.BIN", std::string(content.begin(), content.end()))
        .time("SRC.BIN", kYear, kMonth, kDay, kHour, kMinute, kSecond);
    remote_accepts("D:/DEST/SRC.BIN", "SRC.BIN");
    peer_receives_file(peer(), content);
    remote_finishes(kSourceTimeBytes);

    EXPECT_EQ(request_put_file("C:\\SRC.BIN", "D:/DEST/SRC.BIN").outcome, Outcome::kDone);
    expect_in_step();
    EXPECT_EQ(open_files(), 0);
    // The transfer window with the name, the size and the count of bytes
    // the remote has accepted.
    EXPECT_EQ(pc_->text_at(9, 25, 25), "File name:        SRC.BIN");
    const std::string size = std::to_string(content.size());
    EXPECT_EQ(pc_->text_at(11, 25, 18 + static_cast<int>(size.size())), "Bytes in File     " + size);
    EXPECT_EQ(pc_->text_at(13, 25, 18), "Rem. has recd.    ");
    const std::string count = std::to_string(content.size()) + " bytes";
    EXPECT_EQ(pc_->text_at(13, 43, static_cast<int>(count.size())), count);
}

INSTANTIATE_TEST_SUITE_P(Put, PutSizes,
                         ::testing::Values(SizeCase{"empty", 0}, SizeCase{"one_byte", 1},
                                           SizeCase{"one_full_block", 16384},
                                           SizeCase{"full_block_and_one_byte", 16385},
                                           SizeCase{"three_blocks", 40000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PutTest, SlowerSpeedAndSyncOfTheRemoteAreUsed) {
    const Bytes content = pattern_bytes(300);
    c_.file("S.TXT", std::string(content.begin(), content.end())).time("S.TXT", kYear, kMonth, kDay, kHour, kMinute, kSecond);
    const Transfer remote{4, 2};  // 28,800 bit/s, Sync
    remote_accepts("C:/T.TXT", "T.TXT");
    peer_receives_block(peer(), content, Transfer{}, remote, true);
    remote_finishes(kSourceTimeBytes);
    EXPECT_EQ(request_put_file("C:/S.TXT", "C:/T.TXT").outcome, Outcome::kDone);
    expect_in_step();
    // Command speed, then the agreed 28,800 for the data, then back.
    const std::vector<uint16_t>& speeds = peer().divisor_history();
    ASSERT_GE(speeds.size(), 2u);
    EXPECT_EQ(speeds[speeds.size() - 2], 4);
    EXPECT_EQ(speeds.back(), 6);
}

TEST_F(PutTest, SixRejectionsAreSurvived) {
    const Bytes content = pattern_bytes(20000);
    c_.file("S.BIN", std::string(content.begin(), content.end())).time("S.BIN", kYear, kMonth, kDay, kHour, kMinute, kSecond);
    remote_accepts("C:/T.BIN", "T.BIN");
    // Four rejections halve the blocks to 1,024 bytes; after two more, twelve
    // accepted blocks double them again.
    const size_t sent = test::peer_receives_runs(
        peer(), content,
        {{16384, 1, false}, {8192, 1, false}, {4096, 1, false}, {2048, 1, false}, {1024, 1, true},
         {1024, 2, false}, {1024, 12, true}, {2048, 3, true}, {544, 1, true}});
    ASSERT_EQ(sent, content.size());
    remote_finishes(kSourceTimeBytes);
    EXPECT_EQ(request_put_file("C:/S.BIN", "C:/T.BIN").outcome, Outcome::kDone);
    expect_in_step();
}

// The seventh rejection in a row gives the stream up: it is closed as
// usual, then the remote's incomplete copy is erased, and the copy is
// reported as failed.
TEST_F(PutTest, SeventhRejectionInARowErasesRemoteCopyAndFails) {
    const Bytes content = pattern_bytes(20000);
    c_.file("S.BIN", std::string(content.begin(), content.end())).time("S.BIN", kYear, kMonth, kDay, kHour, kMinute, kSecond);
    remote_accepts("C:/OUT/T.BIN", "T.BIN");
    test::peer_receives_runs(peer(), content, {{16384, 1, true}, {3616, 3, false}, {2048, 1, false}, {1024, 3, false}});
    remote_finishes(kSourceTimeBytes);
    peer().expect(bytes("\x1b?f")).reply(one(ACK));
    peer().expect(line("C:/OUT/T.BIN")).reply(Bytes{ACK, ACK});
    EXPECT_EQ(request_put_file("C:/S.BIN", "C:/OUT/T.BIN").outcome, Outcome::kGivenUp);
    expect_in_step();
    EXPECT_EQ(open_files(), 0);
}

// A remote that falls silent in the middle of a block cannot hold the
// requester: the block, its verdict and the close of the stream all end
// after their time limits, and no erase is tried on a machine that no
// longer answers.
TEST_F(PutTest, RemoteGoneMidBlockReturnsFailureWithoutHanging) {
    const Bytes content = pattern_bytes(1000);
    c_.file("S.BIN", std::string(content.begin(), content.end()));
    remote_accepts("C:/T.BIN", "T.BIN");
    // The remote takes the header and agrees, gives its ready signal, and
    // is gone: no end signal, no verdict, nothing more.
    peer().expect(Bytes{SYN, SOH}).reply(one(ACK));
    peer().expect(word(1000)).reply(word(1));
    peer().expect(word(1)).reply(word(1));
    peer().expect(word(1)).reply(one(ACK), 1);
    peer().expect(content);
    const int64_t start = pc_->clock().monotonic_us();
    pc_->clock().limit_us = start + 600LL * 1000000;  // ten minutes, virtual
    EXPECT_EQ(request_put_file("C:/S.BIN", "C:/T.BIN").outcome, Outcome::kSilent);
    EXPECT_EQ(peer().unmet(), "");
    EXPECT_EQ(open_files(), 0);
    // Back at command speed with the receive interrupt on.
    EXPECT_EQ(peer().divisor(), 6);
    EXPECT_EQ(pc::inb(0x3F8 + 1), 0x01);
    // After the data: the end-of-data marker, and nothing but the date and
    // time that may follow it; no erase command.
    const std::string sent(peer().sent().begin(), peer().sent().end());
    EXPECT_EQ(sent.find("\x1b?f"), std::string::npos) << test::hex(peer().sent());
    EXPECT_NE(sent.find("\x16\x1a", sent.size() - 8), std::string::npos) << test::hex(peer().sent());
}

struct Refusal {
    const char* name;
    Bytes answer;  // to the path line
    Outcome outcome;
};

class PutRefusals : public PutTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PutRefusals, FailsWithSourceClosedAndNoBlockSent) {
    c_.file("S.TXT", "data");
    peer().expect(bytes("\x1b?g")).reply(one(ACK));
    peer().expect(line("C:/T.TXT")).reply(GetParam().answer);
    EXPECT_EQ(request_put_file("C:/S.TXT", "C:/T.TXT").outcome, GetParam().outcome);
    expect_in_step();
    EXPECT_EQ(open_files(), 0);
}

INSTANTIATE_TEST_SUITE_P(Put, PutRefusals,
                         ::testing::Values(Refusal{"nak", one(NAK), Outcome::kRefused},
                                           // Other bytes are dropped until the 180 ticks run out.
                                           Refusal{"silence", bytes("xyz"), Outcome::kSilent}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PutTest, SourceThatDoesNotOpenSendsNothing) {
    EXPECT_EQ(request_put_file("C:/NONE.TXT", "C:/T.TXT").reason, Reason::kSourceUnreadable);
    EXPECT_TRUE(peer().sent().empty());
}

TEST_F(PutTest, OverlongNameLineIsCutAndStaysInStep) {
    c_.file("S.TXT", "");
    const std::string long_name(40, 'N');
    remote_accepts("C:/T.TXT", long_name);
    peer().expect(Bytes{SYN, SUB}).reply(bytes("\r\n"));
    peer().expect(Bytes{0, 0, 0, 1, 1, 0}).reply(bytes("\r\n") + one(ACK));
    c_.time("S.TXT", 1980, 1, 1, 0, 0, 0);
    EXPECT_EQ(request_put_file("C:/S.TXT", "C:/T.TXT").outcome, Outcome::kDone);
    expect_in_step();
    EXPECT_EQ(pc_->text_at(9, 25, 18 + 29), "File name:        " + std::string(29, 'N'));
    EXPECT_NE(pc_->text_at(9, 25 + 18 + 29, 1), "N");
}

// ---- The remote side ----------------------------------------------------------

class ServePutTest : public LinkTest {
protected:
    // The requester's ESC ? g and path line, and the answers up to the name.
    void request(const std::string& path, const std::string& name) {
        peer().inject(bytes("\x1b?g"));
        peer().expect(one(ACK)).reply(line(path));
        peer().expect(one(ACK) + bytes("\r\n") + line(name));
    }
    void finish(const Bytes& time) {
        peer().reply(Bytes{SYN, SUB}).expect(bytes("\r\n"));
        peer().reply(time).expect(bytes("\r\n") + one(ACK));
    }
};

class ServePutSizes : public ServePutTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ServePutSizes, StoresFileAtPathWithDateAndTime) {
    const Bytes content = pattern_bytes(GetParam().size, 7);
    c_.dir("IN");
    request("C:/IN/NEW.BIN", "NEW.BIN");
    peer_sends_file(peer(), content);
    finish(kSourceTimeBytes);
    serve();
    expect_in_step();
    EXPECT_EQ(bytes(c_.contents("IN/NEW.BIN")), content);
    // 27 seconds is kept as 26: the 2-second resolution of the time word.
    EXPECT_EQ(file_time("C:/IN/NEW.BIN"),
              static_cast<uint32_t>((kYear - 1980) << 9 | kMonth << 5 | kDay) << 16 |
                  static_cast<uint32_t>(kHour << 11 | kMinute << 5 | kSecond / 2));
    EXPECT_EQ(pc::dos_get_attributes("C:/IN/NEW.BIN") & pc::kAttrReadOnly, 0);
    EXPECT_EQ(drives_->dos().open_handles(), 0);
}

INSTANTIATE_TEST_SUITE_P(ServePut, ServePutSizes,
                         ::testing::Values(SizeCase{"empty", 0}, SizeCase{"one_full_block", 16384},
                                           SizeCase{"full_block_and_one_byte", 16385}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServePutTest, ExistingFileIsTruncatedAndRejectedBlockTakenOnResend) {
    c_.file("OLD.TXT", std::string(5000, 'o'));
    const Bytes content = bytes("new content");
    request("c:/old.txt", "old.txt");
    peer_sends_block(peer(), content, {}, {}, static_cast<uint16_t>(checksum(content) + 1), false);
    peer_sends_block(peer(), content);
    finish(kSourceTimeBytes);
    serve();
    expect_in_step();
    EXPECT_EQ(c_.contents("OLD.TXT"), "new content");
}

// The requester gives the stream up (the marker right after a rejected
// block) and erases the target next, as it does after any given-up put: the
// older file stays, only a later erase removes it, and no part of the stream
// is left.
TEST_F(ServePutTest, GivenUpStreamLeavesTheOlderFileThroughTheEraseAfterIt) {
    c_.file("OLD.TXT", "older content");
    const Bytes content = bytes("new content");
    request("c:/old.txt", "old.txt");
    peer_sends_block(peer(), content, {}, {}, static_cast<uint16_t>(checksum(content) + 1), false);
    finish(kSourceTimeBytes);
    serve();
    expect_in_step();
    EXPECT_EQ(c_.names(), std::vector<std::string>{"OLD.TXT"});
    EXPECT_EQ(c_.contents("OLD.TXT"), "older content");

    for (int erase = 0; erase < 2; ++erase) {
        peer().inject(bytes("\x1b?f"));
        peer().expect(one(ACK)).reply(line("c:/old.txt")).expect(one(ACK) + one(ACK));
        serve();
        expect_in_step();
        EXPECT_EQ(c_.exists("OLD.TXT"), erase == 0) << "after erase " << erase + 1;
    }
    EXPECT_TRUE(c_.names().empty());
}

TEST_F(ServePutTest, EraseAfterAnotherRequestRemovesTheOlderFile) {
    c_.file("OLD.TXT", "older content");
    const Bytes content = bytes("new content");
    request("C:/OLD.TXT", "OLD.TXT");
    peer_sends_block(peer(), content, {}, {}, static_cast<uint16_t>(checksum(content) + 1), false);
    finish(kSourceTimeBytes);
    serve();
    for (const char* erased : {"C:/OTHER.TXT", "C:/OLD.TXT"}) {
        peer().inject(bytes("\x1b?f"));
        peer().expect(one(ACK)).reply(line(erased)).expect(one(ACK) + one(ACK));
        serve();
        expect_in_step();
    }
    EXPECT_TRUE(c_.names().empty());
}

struct ServeRefusal {
    const char* name;
    std::string path;
};

class ServePutRefusals : public ServePutTest, public ::testing::WithParamInterface<ServeRefusal> {};

TEST_P(ServePutRefusals, AnswersNakAndCreatesNothing) {
    peer().inject(bytes("\x1b?g"));
    peer().expect(one(ACK)).reply(line(GetParam().path)).expect(one(NAK));
    serve();
    expect_in_step();
    EXPECT_TRUE(c_.names().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ServePut, ServePutRefusals,
    ::testing::Values(ServeRefusal{"empty_line", ""}, ServeRefusal{"missing_directory", "C:/NONE/F.TXT"},
                      ServeRefusal{"unmapped_drive", "Q:/F.TXT"}, ServeRefusal{"invalid_name", "C:/A*B.TXT"},
                      ServeRefusal{"overlong_line", "C:/" + std::string(120, 'A')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace exchangetest
