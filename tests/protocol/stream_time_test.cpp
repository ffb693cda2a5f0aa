// A file's date and time as six bytes on the link, and the close of a
// copied file on each side, against a scripted peer and the drive model.
#include <functional>
#include <string>
#include <vector>

#include "link/pacing.h"
#include "link/receive_queue.h"
#include "protocol/block_streams.h"
#include "stream_fixture.h"

namespace {

using namespace streamtest;
using test::dos_date;
using test::dos_time;

// A date and time with the six bytes that stand for it on the link. Three tests run over the same
// rows, so one row checks sending, receiving and copying between two files.
struct TimeCase {
    const char* name;
    int year, month, day, hour, minute, second;
    Bytes wire;  // seconds/2, minutes, hours, day, month, years since 1980
};

// The open file's date and time words are the ones given.
void expect_file_time(int handle, uint16_t time_word, uint16_t date_word) {
    uint16_t time = 0, date = 0;
    // ASSERT leaves only this helper, not the test that called it: a failed read skips the two
    // comparisons, and the caller still goes on to close its file.
    ASSERT_EQ(pc::dos_get_file_time(handle, &time, &date), 0);
    EXPECT_EQ(time, time_word);
    EXPECT_EQ(date, date_word);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TimeCase. A failure then prints the case's name instead of its raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<TimeCase>& time_cases() {
    // Built on the first call and shared after that. Seconds travel halved and rounded down, so 59
    // gives 29 just as 58 does; years count from 1980, so 2099 gives 119 and 2024 gives 44.
    static const std::vector<TimeCase> cases = {
        {"Summer", 2023, 7, 14, 13, 45, 58, {29, 45, 13, 14, 7, 43}},
        {"OddSecondsHalved", 2023, 7, 14, 13, 45, 59, {29, 45, 13, 14, 7, 43}},
        {"FirstDay", 1980, 1, 1, 0, 0, 0, {0, 0, 0, 1, 1, 0}},
        {"LastMinuteOfAYear", 2099, 12, 31, 23, 59, 58, {29, 59, 23, 31, 12, 119}},
        {"LeapDay", 2024, 2, 29, 6, 7, 8, {4, 7, 6, 29, 2, 44}},
    };
    return cases;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one StreamTest already has.
class FileTime : public StreamTest, public ::testing::WithParamInterface<TimeCase> {
protected:
    // The DOS time word keeps seconds in steps of two, so for the 59-second case this is the same
    // word as for 58.
    uint16_t time_word() const {
        const TimeCase& c = GetParam();
        return dos_time(c.hour, c.minute, c.second);
    }
    uint16_t date_word() const {
        const TimeCase& c = GetParam();
        return dos_date(c.year, c.month, c.day);
    }
};

TEST_P(FileTime, SendsTheSixFieldsOfTheFilesDateAndTime) {
    const TimeCase& c = GetParam();
    c_.file("SOURCE.DAT", "x").time("SOURCE.DAT", c.year, c.month, c.day, c.hour, c.minute, c.second);
    const int file = pc::dos_open("C:\\SOURCE.DAT", pc::kOpenRead);
    ASSERT_GE(file, 0);
    // The script must stand before the program sends, since the line compares the bytes as they go
    // out.
    line().expect(c.wire);
    send_file_time(file);
    expect_script_done();
    // Ties the fixture's own packing helper to the bytes written out by hand in the table, so the
    // two cannot drift apart.
    EXPECT_EQ(test::file_time_bytes(time_word(), date_word()), c.wire);
    pc::dos_close(file);
}

TEST_P(FileTime, ReceivedFieldsSetTheFilesDateAndTime) {
    const TimeCase& c = GetParam();
    const int file = create_target("TARGET.DAT");
    line().inject(c.wire);
    EXPECT_EQ(receive_file_time(file), 0);
    // Closed and opened again, so the check reads what stayed with the file and not something held
    // only by the first handle.
    pc::dos_close(file);
    const int again = pc::dos_open("C:\\TARGET.DAT", pc::kOpenRead);
    uint16_t time = 0, date = 0;
    ASSERT_EQ(pc::dos_get_file_time(again, &time, &date), 0);
    EXPECT_EQ(time, time_word());
    EXPECT_EQ(date, date_word());
    pc::dos_close(again);
}

TEST_P(FileTime, CopiedFromFileToFile) {
    const TimeCase& c = GetParam();
    c_.file("SOURCE.DAT", "x").time("SOURCE.DAT", c.year, c.month, c.day, c.hour, c.minute, c.second);
    const int source = pc::dos_open("C:\\SOURCE.DAT", pc::kOpenRead);
    const int target = create_target("TARGET.DAT");
    // Its result is not looked at; the check is the target's date and time, read after both
    // handles are closed.
    copy_file_time(source, target);
    pc::dos_close(source);
    pc::dos_close(target);
    const int again = pc::dos_open("C:\\TARGET.DAT", pc::kOpenRead);
    uint16_t time = 0, date = 0;
    ASSERT_EQ(pc::dos_get_file_time(again, &time, &date), 0);
    EXPECT_EQ(time, time_word());
    EXPECT_EQ(date, date_word());
    pc::dos_close(again);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Times, FileTime, ::testing::ValuesIn(time_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamTest, SendsTheFirstFiveTimeBytesPacedAndTheLastAlone) {
    c_.file("SOURCE.DAT", "x").time("SOURCE.DAT", 2001, 2, 3, 4, 5, 6);
    const int file = pc::dos_open("C:\\SOURCE.DAT", pc::kOpenRead);
    std::vector<size_t> sent_at_waits;
    // Notes how many bytes had gone out at each wait of the clock. The lambda refers to a local
    // vector, so the hook is taken off again right after the call.
    fake().clock().on_wait = [&] { sent_at_waits.push_back(line().sent().size()); };
    send_file_time(file);
    fake().clock().on_wait = nullptr;
    // A wait must have been seen with exactly 1, 2, 3, 4 and 5 bytes sent, which means a pause
    // after each of the first five.
    for (size_t n = 1; n <= 5; ++n) {
        EXPECT_NE(std::find(sent_at_waits.begin(), sent_at_waits.end(), n), sent_at_waits.end()) << n;
    }
    // No wait may be seen with all six sent: the routine returns without pausing after the last
    // byte.
    EXPECT_EQ(std::find(sent_at_waits.begin(), sent_at_waits.end(), 6u), sent_at_waits.end());
    pc::dos_close(file);
}

TEST_F(StreamTest, ReceiveFileTimeGivesUpWhenTheBytesStopAndSetsNothing) {
    c_.file("TARGET.DAT", "x").time("TARGET.DAT", 2001, 2, 3, 4, 5, 6);
    const int file = pc::dos_open("C:\\TARGET.DAT", pc::kOpenReadWrite);
    // Seconds, minutes and hours arrive complete and the date does not. Even so the time may not
    // be set on its own, as the check of the old values below shows.
    line().inject({29, 45, 13});
    const uint32_t start = ticks();
    EXPECT_EQ(receive_file_time(file), -1);
    // The difference is unsigned, so it stays right if the tick count wraps between the two
    // readings.
    EXPECT_LE(ticks() - start, 182u);
    expect_file_time(file, dos_time(4, 5, 6), dos_date(2001, 2, 3));
    pc::dos_close(file);
}

// ---- Closing a copied file ------------------------------------------------

TEST_F(StreamTest, FinishSentFileSendsTheMarkerAndTheTimeBetweenTheReceiversLines) {
    c_.file("SOURCE.DAT", "abc").time("SOURCE.DAT", 2010, 10, 10, 10, 10, 10);
    const int file = pc::dos_open("C:\\SOURCE.DAT", pc::kOpenRead);
    // Counted with the file already open, so one handle fewer at the end means that
    // finish_sent_file closed it.
    const int open_before = drives_.dos().open_handles();
    line().expect({SYN, SUB}).reply({CR, LF}, test::kCommandSpeed);
    // 10 seconds halved is 5, then minute, hour, day and month are 10 each, and 2010 less 1980 is
    // 30.
    line().expect({5, 10, 10, 10, 10, 30}).reply({CR, LF}, test::kCommandSpeed);
    EXPECT_EQ(finish_sent_file(file), 0);
    expect_script_done();
    EXPECT_EQ(drives_.dos().open_handles(), open_before - 1);
}

struct SilentReceiverCase {
    const char* name;
    Bytes reply;  // the receiver's answer to the marker, then silence
    size_t sent;  // bytes the program sends in all
};

class SilentReceiver : public StreamTest, public ::testing::WithParamInterface<SilentReceiverCase> {};

TEST_P(SilentReceiver, FinishSentFileComesBackWithTheFileClosed) {
    const SilentReceiverCase& c = GetParam();
    c_.file("SOURCE.DAT", "abc");
    const int file = pc::dos_open("C:\\SOURCE.DAT", pc::kOpenRead);
    const int open_before = drives_.dos().open_handles();
    // With no answer to give, no script is set, and the repeated markers are counted through the
    // total of bytes sent.
    if (!c.reply.empty()) line().expect({SYN, SUB}).reply(c.reply, test::kCommandSpeed);
    const uint32_t start = ticks();
    EXPECT_EQ(finish_sent_file(file), -1);
    EXPECT_LE(ticks() - start, 185u);
    EXPECT_EQ(line().sent().size(), c.sent);
    // The file is closed on failure too, so a caller that gets -1 must not close the handle again.
    EXPECT_EQ(drives_.dos().open_handles(), open_before - 1);
}

// Eight is the marker's two bytes plus the six of the date and time. Two is a single marker: once
// a lone CR has come in, the marker is not repeated.
INSTANTIATE_TEST_SUITE_P(Cases, SilentReceiver,
                         ::testing::Values(SilentReceiverCase{"NoFirstLine", {}, 10},  // five markers
                                           SilentReceiverCase{"FirstLineOnly", {CR, LF}, 8},
                                           SilentReceiverCase{"HalfALine", {CR}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A flipped bit in the marker or in the receiver's lines costs at most one
// short wait, and the date and time still cross.
TEST_F(StreamTest, FinishSentFileGetsPastAFlippedBitInTheMarkerOrTheLines) {
    struct {
        const char* name;
        std::function<void(test::ScriptedLine&)> script;
        uint32_t most_ticks;
    } cases[] = {
        {"MarkerHidden",  // the peer never saw SYN SUB; it answers the second one
         [](test::ScriptedLine& l) {
             // The first marker gets no answer, so the program has to wait and send it again. That
             // wait is why this case may take 40 ticks and the others only 5.
             l.expect({SYN, SUB}).expect({SYN, SUB}).reply({CR, LF}, test::kCommandSpeed);
             l.expect({5, 10, 10, 10, 10, 30}).reply({CR, LF}, test::kCommandSpeed);
         },
         40},
        {"FirstCrFlipped",
         [](test::ScriptedLine& l) {
             l.expect({SYN, SUB}).reply({CR ^ 0x01, LF}, test::kCommandSpeed);
             l.expect({5, 10, 10, 10, 10, 30}).reply({CR, LF}, test::kCommandSpeed);
         },
         5},
        {"SecondCrFlipped",
         [](test::ScriptedLine& l) {
             l.expect({SYN, SUB}).reply({CR, LF}, test::kCommandSpeed);
             // Both bytes of the line are damaged here, CR to 0x4D and LF to 0x08, and the close
             // must still succeed.
             l.expect({5, 10, 10, 10, 10, 30}).reply({CR ^ 0x40, LF ^ 0x02}, test::kCommandSpeed);
         },
         5},
    };
    // The rounds share one fixture. Checking that the script is done at the end of a round keeps
    // one case's leftovers out of the next.
    for (const auto& c : cases) {
        c_.file("SOURCE.DAT", "abc").time("SOURCE.DAT", 2010, 10, 10, 10, 10, 10);
        const int file = pc::dos_open("C:\\SOURCE.DAT", pc::kOpenRead);
        c.script(line());
        const uint32_t start = ticks();
        EXPECT_EQ(finish_sent_file(file), 0) << c.name;
        EXPECT_LE(ticks() - start, c.most_ticks) << c.name;
        expect_script_done();
    }
}

// Bytes left over from a stream that was given up (a late verdict) are no
// answer to the marker.
TEST_F(StreamTest, FinishSentFileDropsBytesWaitingBeforeTheMarker) {
    c_.file("SOURCE.DAT", "abc").time("SOURCE.DAT", 2010, 10, 10, 10, 10, 10);
    const int file = pc::dos_open("C:\\SOURCE.DAT", pc::kOpenRead);
    line().inject({SYN, NAK});
    pacing_delay();  // the machine takes them into its queue meanwhile
    // Proves the setup: with an empty queue there would be nothing to drop, and the test would
    // pass without testing it.
    ASSERT_FALSE(queue_empty());
    line().expect({SYN, SUB}).reply({CR, LF}, test::kCommandSpeed);
    line().expect({5, 10, 10, 10, 10, 30}).reply({CR, LF}, test::kCommandSpeed);
    EXPECT_EQ(finish_sent_file(file), 0);
    expect_script_done();
    // Every byte of the receiver's was taken as its lines: none is left over.
    EXPECT_EQ(line().pending_receive(), 0u);
    // A byte can wait on the line or in the program's queue, so both places are checked.
    EXPECT_TRUE(queue_empty());
}

TEST_F(StreamTest, FinishReceivedFileAnswersLinesAroundTheTimeAndSetsIt) {
    const int file = create_target("TARGET.DAT");
    const int open_before = drives_.dos().open_handles();
    // The first CR LF asks for the date and time, the second confirms them. The six bytes read 6
    // seconds, minute 2, hour 1, day 4, month 5, 1986.
    line().expect({CR, LF}).reply({3, 2, 1, 4, 5, 6}, test::kCommandSpeed).expect({CR, LF});
    EXPECT_EQ(finish_received_file(file, "C:\\TARGET.DAT"), 0);
    expect_script_done();
    EXPECT_EQ(drives_.dos().open_handles(), open_before - 1);
    const int again = pc::dos_open("C:\\TARGET.DAT", pc::kOpenRead);
    expect_file_time(again, dos_time(1, 2, 6), dos_date(1986, 5, 4));
    pc::dos_close(again);
}

TEST_F(StreamTest, FinishReceivedFileComesBackFromASilentSenderWithTheFileClosed) {
    const int file = create_target("TARGET.DAT");
    const int open_before = drives_.dos().open_handles();
    // Only the opening line is scripted. No date and time follows it, so the call must give up by
    // itself.
    line().expect({CR, LF});
    EXPECT_EQ(finish_received_file(file, "C:\\TARGET.DAT"), -1);
    expect_script_done();
    EXPECT_EQ(drives_.dos().open_handles(), open_before - 1);
}

// Whatever happened to the target's attribute on the way, the received
// file ends up writable.
TEST_F(StreamTest, ReceivedFileIsWritable) {
    const int file = create_target("TARGET.DAT");
    peer_sends_file(line(), test::pattern_bytes(100));
    EXPECT_EQ(receive_blocks_to_file(file), 0);
    c_.read_only("TARGET.DAT");
    // Makes sure the attribute really was set, or the check after the close would prove nothing.
    ASSERT_NE(pc::dos_get_attributes("C:\\TARGET.DAT") & pc::kAttrReadOnly, 0);
    line().expect({CR, LF}).reply({0, 0, 12, 1, 1, 20}, test::kCommandSpeed).expect({CR, LF});
    EXPECT_EQ(finish_received_file(file, "C:\\TARGET.DAT"), 0);
    expect_script_done();
    EXPECT_EQ(pc::dos_get_attributes("C:\\TARGET.DAT") & pc::kAttrReadOnly, 0);
    const int again = pc::dos_open("C:\\TARGET.DAT", pc::kOpenReadWrite);
    EXPECT_GE(again, 0);
    pc::dos_close(again);
}

// A whole copied file on the receiving side: stream, lines, date and time.
TEST_F(StreamTest, ZeroByteFileCrossesAsMarkerAndDateAndTimeOnly) {
    const int file = create_target("EMPTY.DAT");
    // The peer speaks first here: the end marker comes at once, with no block before it.
    line().reply({SYN, SUB}, test::kCommandSpeed);
    line().expect({CR, LF}).reply({29, 45, 13, 14, 7, 43}, test::kCommandSpeed).expect({CR, LF});
    EXPECT_EQ(receive_blocks_to_file(file), 0);
    EXPECT_EQ(finish_received_file(file, "C:\\EMPTY.DAT"), 0);
    expect_script_done();
    EXPECT_TRUE(c_.exists("EMPTY.DAT"));
    EXPECT_EQ(c_.contents("EMPTY.DAT"), "");
    const int again = pc::dos_open("C:\\EMPTY.DAT", pc::kOpenRead);
    expect_file_time(again, dos_time(13, 45, 58), dos_date(2023, 7, 14));
    pc::dos_close(again);
}

// And on the sending side: no block, the marker, the date and time.
TEST_F(StreamTest, ZeroByteFileIsSentAsMarkerAndDateAndTimeOnly) {
    c_.file("EMPTY.DAT", "").time("EMPTY.DAT", 2023, 7, 14, 13, 45, 58);
    const int file = pc::dos_open("C:\\EMPTY.DAT", pc::kOpenRead);
    line().expect({SYN, SUB}).reply({CR, LF}, test::kCommandSpeed);
    line().expect({29, 45, 13, 14, 7, 43}).reply({CR, LF}, test::kCommandSpeed);
    // Nothing may go out in this call, because the script's first bytes are the marker that
    // finish_sent_file sends.
    EXPECT_EQ(send_blocks(file), 0);
    EXPECT_EQ(finish_sent_file(file), 0);
    expect_script_done();
}

}  // namespace
