// The checked streams on this machine against a scripted Zanthir, byte for
// byte: the offer and its answer at command speed, the start, the ready
// and the frames at the transfer speed, the end and status, the finish,
// and (for a receiver) the sender's end-of-data marker taken after it.
#include <string>

#include "host/kept_store.h"
#include "link/cancel_hook.h"
#include "link/checked_wire.h"
#include "link/crc32.h"
#include "link/frame_length.h"
#include "link/exchange_report.h"
#include "protocol/checked_streams.h"
#include "protocol/kept_parts.h"
#include "checked_script.h"
#include "stream_fixture.h"

namespace {

using namespace streamtest;
using namespace checked;

using namespace checkedscript;

class CheckedStreams : public StreamTest {
protected:
    uint16_t time_ = 0;
    uint16_t date_ = 0;

    int open_source_timed(const Bytes& data) {
        const int file = open_source("SOURCE.DAT", data);
        pc::dos_get_file_time(file, &time_, &date_);
        return file;
    }

    void expect_went_to_transfer_speed() {
        const auto& history = line().divisor_history();
        EXPECT_NE(std::find(history.begin(), history.end(), kFastest), history.end());
    }
};

TEST_F(CheckedStreams, TheServerTakesAFileThenTheEndOfDataMarker) {
    const Bytes data = test::bytes("hello, checked world");
    const int file = create_target("TARGET.DAT");
    line().reply(offer(static_cast<uint32_t>(data.size()), 0x1111, 0x2222), test::kCommandSpeed);
    line().expect(answer());
    line().reply(start(1, 0), test::kCommandSpeed);
    line().expect(ready(1, 0));
    line().reply(frame(0, 0, data), kFastest);
    line().expect(ack(0, static_cast<uint32_t>(data.size())));
    line().reply(end(data), kFastest);
    line().expect(status(static_cast<uint32_t>(data.size()), crc_of(data), kHeldComplete));
    line().expect_speed(test::kCommandSpeed);
    line().expect(status(static_cast<uint32_t>(data.size()), crc_of(data), kHeldComplete));  // again, now heard at command speed
    line().reply(finish(kVerdictDone), test::kCommandSpeed);
    line().reply({SYN, SUB}, test::kCommandSpeed);
    EXPECT_EQ(serve_checked_to_file(file, "C:\\TARGET.DAT"), kStreamDone);
    EXPECT_EQ(stream_received_total(), data.size());
    expect_script_done();
    expect_command_state();
    expect_went_to_transfer_speed();
    pc::dos_close(file);
    EXPECT_EQ(c_.contents("TARGET.DAT"), as_text(data));
}

// A new stream's first frames are short (a noisy line shows itself before
// a long frame is lost whole): the file goes in two, the second sent before
// the first is acknowledged.
TEST_F(CheckedStreams, TheSenderSendsTheFileAndEndsOnItsFinish) {
    const Bytes data = test::pattern_bytes(3000, 40);
    const auto first = static_cast<uint32_t>(FrameLength().raw_length());
    ASSERT_LT(first, data.size());
    const Bytes head(data.begin(), data.begin() + first);
    const Bytes tail(data.begin() + first, data.end());
    const int file = open_source_timed(data);
    line().expect(offer(static_cast<uint32_t>(data.size()), time_, date_));
    line().reply(answer(), test::kCommandSpeed);
    line().expect(start(1, 0));
    line().expect_speed(kFastest);
    line().reply(ready(1, 0), kFastest);
    line().expect(frame(0, 0, head));
    line().expect(frame(1, first, tail));
    line().reply(ack(0, first), kFastest);
    line().reply(ack(1, static_cast<uint32_t>(data.size())), kFastest);
    line().expect(end(data));
    line().reply(status(static_cast<uint32_t>(data.size()), crc_of(data), kHeldComplete), kFastest);
    line().expect_speed(test::kCommandSpeed);
    line().reply(status(static_cast<uint32_t>(data.size()), crc_of(data), kHeldComplete), test::kCommandSpeed);
    line().expect(finish(kVerdictDone));
    EXPECT_EQ(send_checked(file), kStreamDone);
    expect_script_done();
    expect_command_state();
    pc::dos_close(file);
}

// The receiver's kept-part fields go in its answer; a sender whose file
// does not begin with those bytes starts from 0.
TEST_F(CheckedStreams, AKeptPartThatDoesNotMatchIsNotUsed) {
    const Bytes data = test::pattern_bytes(500, 41);
    const int file = open_source_timed(data);
    line().expect(offer(static_cast<uint32_t>(data.size()), time_, date_));
    line().reply(answer(200, 0xDEADBEEF), test::kCommandSpeed);
    line().expect(start(1, 0));
    line().expect_speed(kFastest);
    line().reply(ready(1, 0), kFastest);
    line().expect(frame(0, 0, data));
    line().reply(ack(0, static_cast<uint32_t>(data.size())), kFastest);
    line().expect(end(data));
    line().reply(status(static_cast<uint32_t>(data.size()), crc_of(data), kHeldComplete), kFastest);
    line().expect_speed(test::kCommandSpeed);
    line().reply(status(static_cast<uint32_t>(data.size()), crc_of(data), kHeldComplete), test::kCommandSpeed);
    line().expect(finish(kVerdictDone));
    EXPECT_EQ(send_checked(file), kStreamDone);
    expect_script_done();
    pc::dos_close(file);
}

// A sender that gives the file up: the receiver says given up, with what it
// held, and takes the marker that follows.
TEST_F(CheckedStreams, AFileTheSenderGaveUpIsGivenUpWithWhatArrived) {
    const Bytes first = test::pattern_bytes(100, 42);
    const int file = create_target("TARGET.DAT");
    line().reply(offer(1000, 0, 0), test::kCommandSpeed);
    line().expect(answer());
    line().reply(start(1, 0), test::kCommandSpeed);
    line().expect(ready(1, 0));
    line().reply(frame(0, 0, first), kFastest);
    line().expect(ack(0, 100));
    // The sender falls back to command speed and asks for the status; the
    // receiver comes back once it has heard nothing for its limit.
    line().expect_speed(test::kCommandSpeed);
    line().reply(packet(kQuery, {1}), test::kCommandSpeed);
    line().expect(status(100, crc_of(first), kHeldIncomplete));
    line().reply(finish(kVerdictGivenUp), test::kCommandSpeed);
    line().reply({SYN, SUB}, test::kCommandSpeed);
    EXPECT_EQ(receive_checked_shown(file, "C:\\TARGET.DAT"), kStreamGivenUp);
    EXPECT_EQ(stream_received_total(), 100u);
    expect_script_done();
    expect_command_state();
    pc::dos_close(file);
}

// Print data: the frames go to the printer.
TEST_F(CheckedStreams, PrintDataGoToThePrinter) {
    const Bytes data = test::bytes("to the printer\r\n");
    line().reply(offer(static_cast<uint32_t>(data.size()), 0, 0), test::kCommandSpeed);
    line().expect(answer());
    line().reply(start(1, 0), test::kCommandSpeed);
    line().expect(ready(1, 0));
    line().reply(frame(0, 0, data), kFastest);
    line().expect(ack(0, static_cast<uint32_t>(data.size())));
    line().reply(end(data), kFastest);
    line().expect(status(static_cast<uint32_t>(data.size()), crc_of(data), kHeldComplete));
    line().expect_speed(test::kCommandSpeed);
    line().expect(status(static_cast<uint32_t>(data.size()), crc_of(data), kHeldComplete));  // again, now heard at command speed
    line().reply(finish(kVerdictDone), test::kCommandSpeed);
    line().reply({SYN, SUB}, test::kCommandSpeed);
    EXPECT_EQ(serve_checked_to_printer(), kStreamDone);
    expect_script_done();
    EXPECT_EQ(fake().printer().printed, data);
}

// A requester that never offers: the serving machine's stream ends after
// its limit, the sender silent.
TEST_F(CheckedStreams, ASenderThatNeverOffersLeavesTheServerSilent) {
    const int file = create_target("TARGET.DAT");
    const uint32_t before = ticks();
    EXPECT_EQ(serve_checked_to_file(file, "C:\\TARGET.DAT"), kStreamSenderSilent);
    EXPECT_LE(ticks() - before, 200u);
    expect_command_state();
    pc::dos_close(file);
}

}  // namespace

namespace {

using namespace streamtest;
using namespace checked;

// The kept parts in a state directory of the test's own.
class KeptAndCancelled : public CheckedStreams {
protected:
    KeptAndCancelled() {
        old_state_ = std::getenv("XDG_STATE_HOME") != nullptr ? std::getenv("XDG_STATE_HOME") : "";
        setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
        drives_.keep_files_in(host::kept_files_directory());
    }
    ~KeptAndCancelled() override {
        install_transfer_cancel(nullptr);
        if (old_state_.empty()) unsetenv("XDG_STATE_HOME");
        else setenv("XDG_STATE_HOME", old_state_.c_str(), 1);
    }

    // Keeps these bytes for the copy, as a receiver whose copy was cut.
    void keep(const Bytes& bytes) {
        c_.file("CUT.TMP", as_text(bytes));
        const int file = pc::dos_open("C:\\CUT.TMP", pc::kOpenReadWrite);
        ASSERT_GE(file, 0);
        ASSERT_EQ(keep_part(copy_, file, static_cast<uint32_t>(bytes.size())), 0);
        pc::dos_close(file);
        pc::dos_delete("C:\\CUT.TMP");
    }
    // The length of the part kept of the copy; -1 when none.
    long kept_length() {
        uint32_t length = 0;
        uint32_t crc = 0;
        return find_kept_part(copy_, &length, &crc) < 0 ? -1 : static_cast<long>(length);
    }

    test::DriveDir state_;
    std::string old_state_;
    const CopyIdentity copy_{"C:\\TARGET.DAT", 300, 0x1111, 0x2222};
};

// The receiver offers the part it kept of this copy; the sender starts
// behind it; the file is whole and the part is no longer kept.
TEST_F(KeptAndCancelled, AKeptPartIsOfferedTakenUpAndDroppedOnceTheFileIsWhole) {
    const Bytes data = test::pattern_bytes(300, 43);
    const Bytes first(data.begin(), data.begin() + 120);
    const Bytes rest(data.begin() + 120, data.end());
    keep(first);
    const int file = create_target("TARGET.DAT");
    line().reply(offer(300, 0x1111, 0x2222), test::kCommandSpeed);
    line().expect(answer(120, crc_of(first)));
    line().reply(start(1, 120), test::kCommandSpeed);
    line().expect(ready(1, 120));
    line().reply(frame(0, 120, rest), kFastest);
    line().expect(ack(0, 300));
    line().reply(end(data), kFastest);
    line().expect(status(300, crc_of(data), kHeldComplete));
    line().expect_speed(test::kCommandSpeed);
    line().expect(status(300, crc_of(data), kHeldComplete));  // again, now heard at command speed
    line().reply(finish(kVerdictDone), test::kCommandSpeed);
    line().reply({SYN, SUB}, test::kCommandSpeed);
    EXPECT_EQ(serve_checked_to_file(file, "C:\\TARGET.DAT"), kStreamDone);
    EXPECT_EQ(stream_received_total(), 300u);
    expect_script_done();
    pc::dos_close(file);
    EXPECT_EQ(c_.contents("TARGET.DAT"), as_text(data));
    EXPECT_EQ(kept_length(), -1);
}

// A copy cut in the middle (the sender falls silent): what arrived intact
// is kept for this copy, outside the target.
TEST_F(KeptAndCancelled, ACutCopyKeepsWhatArrivedIntact) {
    const Bytes first = test::pattern_bytes(100, 44);
    const int file = create_target("TARGET.DAT");
    line().reply(offer(300, 0x1111, 0x2222), test::kCommandSpeed);
    line().expect(answer());
    line().reply(start(1, 0), test::kCommandSpeed);
    line().expect(ready(1, 0));
    line().reply(frame(0, 0, first), kFastest);
    line().expect(ack(0, 100));
    EXPECT_EQ(serve_checked_to_file(file, "C:\\TARGET.DAT"), kStreamSenderSilent);
    expect_script_done();
    expect_command_state();
    pc::dos_close(file);
    EXPECT_EQ(kept_length(), 100);
    // Taken up again, it is the bytes that arrived.
    const int again = create_target("AGAIN.DAT");
    ASSERT_EQ(restore_kept_part(copy_, again, 100), 0);
    pc::dos_close(again);
    EXPECT_EQ(c_.contents("AGAIN.DAT"), as_text(first));
}

class CancelAlways : public TransferCancel {
public:
    int check() override { return 1; }
};

// The operator here cancels: the sender is told at the transfer speed,
// asks for the status at command speed, finishes cancelled; nothing kept.
TEST_F(KeptAndCancelled, ACancelHereIsToldToTheSenderAndNothingIsKept) {
    CancelAlways cancel;
    install_transfer_cancel(&cancel);
    keep(test::pattern_bytes(50, 45));
    const int file = create_target("TARGET.DAT");
    line().reply(offer(300, 0x1111, 0x2222), test::kCommandSpeed);
    line().expect(answer(50, crc_of(test::pattern_bytes(50, 45))));
    line().reply(start(1, 0), test::kCommandSpeed);
    line().expect(ready(1, 0));
    line().expect(status(0, 0, kHeldCancelled));
    line().expect_speed(test::kCommandSpeed);
    line().expect(status(0, 0, kHeldCancelled));  // again, now heard at command speed
    line().reply(packet(kQuery, {1}), test::kCommandSpeed);
    line().expect(status(0, 0, kHeldCancelled));
    line().reply(finish(kVerdictCancelled), test::kCommandSpeed);
    line().reply({SYN, SUB}, test::kCommandSpeed);
    EXPECT_EQ(serve_checked_to_file(file, "C:\\TARGET.DAT"), kStreamCancelled);
    expect_script_done();
    expect_command_state();
    pc::dos_close(file);
    EXPECT_EQ(kept_length(), -1);
}

// The operator here cancels while sending: a cancel record at the transfer
// speed, the receiver's cancelled status, the finish.
TEST_F(KeptAndCancelled, ACancelWhileSendingIsToldToTheReceiver) {
    const Bytes data = test::pattern_bytes(3000, 46);
    const int file = open_source_timed(data);
    line().expect(offer(static_cast<uint32_t>(data.size()), time_, date_));
    line().reply(answer(), test::kCommandSpeed);
    line().expect(start(1, 0));
    line().expect_speed(kFastest);
    line().reply(ready(1, 0), kFastest);
    CancelAlways cancel;
    install_transfer_cancel(&cancel);
    line().expect(packet(kCancel, {0}));
    line().reply(status(0, 0, kHeldCancelled), kFastest);
    line().expect_speed(test::kCommandSpeed);
    line().reply(status(0, 0, kHeldCancelled), test::kCommandSpeed);
    line().expect(finish(kVerdictCancelled));
    EXPECT_EQ(send_checked(file), kStreamCancelled);
    expect_script_done();
    expect_command_state();
    pc::dos_close(file);
}

}  // namespace
