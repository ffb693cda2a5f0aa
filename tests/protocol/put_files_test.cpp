// Many files put to the other machine, byte for byte against scripted
// peers: to a Zanthir the small files go as one train (the request, the
// checked stream of the entries, the marker, the outcomes and the final
// ACK), told to the exchange report one by one; outcomes damaged on the
// way are asked for again; the serving side stores the train and tells its
// outcomes; to a peer of the design every file is a put of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_script.h"
#include "link/exchange_report.h"
#include "link/peer_kind.h"
#include "link_fixture.h"
#include "protocol/requests.h"
#include "protocol/train.h"

namespace exchangetest {
namespace {

using namespace checkedscript;

constexpr uint8_t kStoredByte = 1;
constexpr uint8_t kNotCreatedByte = 2;

// The caller's files, by source and target; what came of each, in order.
class Files : public PutFiles {
public:
    std::vector<std::pair<std::string, std::string>> paths_of;
    std::vector<std::pair<int, RequestResult>> outcomes;

    int count() override { return static_cast<int>(paths_of.size()); }
    bool paths(int i, const char** source, const char** target) override {
        *source = paths_of[static_cast<size_t>(i)].first.c_str();
        *target = paths_of[static_cast<size_t>(i)].second.c_str();
        return true;
    }
    void outcome(int i, const RequestResult& result) override { outcomes.emplace_back(i, result); }
};

// The files' starts as the exchange report hears them.
class Starts : public ExchangeReport {
public:
    std::vector<std::string> began;
    void transfer_began(TransferDirection direction, const char* name, const char* size) override {
        began.push_back(std::string(direction == TransferDirection::kToRemote ? ">" : "<") + name + " " + size);
    }
};

class PutFilesTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        c_.file("A.TXT", "alpha").file("B.TXT", "bravo!");
        files_.paths_of = {{"C:/A.TXT", "D:/A.TXT"}, {"C:/B.TXT", "D:/B.TXT"}};
    }
    void TearDown() override {
        install_exchange_report(nullptr);
        LinkTest::TearDown();
    }

    void learn_zanthir() {
        peer().expect(kProbe + bytes("\x1b?A")).reply(kProbeAnswer + one(ACK));
        ASSERT_TRUE(request_batch_begin().done());
        ASSERT_EQ(peer_kind(), PeerKind::kZanthir);
    }

    // The two files' train, as the requester must send it.
    Bytes train() {
        const uint32_t a = file_time("C:\\A.TXT");
        const uint32_t b = file_time("C:\\B.TXT");
        return join(train_entry("D:/A.TXT", "alpha", static_cast<uint16_t>(a), static_cast<uint16_t>(a >> 16)),
                    train_entry("D:/B.TXT", "bravo!", static_cast<uint16_t>(b), static_cast<uint16_t>(b >> 16)));
    }

    // The requester's stream of the train, one frame on a clean line, up to
    // its end-of-data marker.
    void script_stream(const Bytes& data) {
        const auto size = static_cast<uint32_t>(data.size());
        peer().expect(offer(size, 0, 0)).reply(answer(), test::kCommandSpeed);
        peer().expect(checkedscript::start(1, 0)).expect_speed(kFastest).reply(ready(1, 0), kFastest);
        peer().expect(frame(0, 0, data)).reply(ack(0, size), kFastest);
        peer().expect(end(data)).reply(status(size, crc_of(data), checked::kHeldComplete), kFastest);
        peer().expect_speed(test::kCommandSpeed);
        peer().reply(status(size, crc_of(data), checked::kHeldComplete), test::kCommandSpeed);
        peer().expect(finish(checked::kVerdictDone)).expect(kMarker);
    }

    Files files_;
};

// What the server's outcomes go through after the marker, and what they
// come to for the second file.
struct OutcomesCase {
    const char* name;
    std::vector<std::pair<Bytes, Bytes>> exchange;  // replied, then awaited
};

void PrintTo(const OutcomesCase& c, std::ostream* os) { *os << c.name; }

const Bytes kOutcomes = train_outcomes({kStoredByte, kNotCreatedByte});

Bytes damaged(Bytes packet, size_t at) {
    packet[at] ^= 0x04;
    return packet;
}

class TrainOutcomes : public PutFilesTest, public ::testing::WithParamInterface<OutcomesCase> {};

TEST_P(TrainOutcomes, SmallFilesGoAsOneTrainToAZanthir) {
    Starts starts;
    install_exchange_report(&starts);
    learn_zanthir();
    peer().expect(bytes("\x1b?k")).reply(one(ACK));
    script_stream(train());
    for (const auto& [replied, awaited] : GetParam().exchange) peer().reply(replied).expect(awaited);
    peer().reply(one(ACK));
    const RequestResult result = request_put_files(files_);
    expect_in_step();
    ASSERT_EQ(files_.outcomes.size(), 2u);
    EXPECT_EQ(files_.outcomes[0].first, 0);
    EXPECT_TRUE(files_.outcomes[0].second.done());
    EXPECT_EQ(files_.outcomes[1].first, 1);
    EXPECT_EQ(files_.outcomes[1].second.outcome, Outcome::kRefused) << "not created there";
    EXPECT_EQ(result.outcome, Outcome::kRefused);
    EXPECT_EQ(starts.began, (std::vector<std::string>{">A.TXT 5", ">B.TXT 6"}));
}

INSTANTIATE_TEST_SUITE_P(
    Train, TrainOutcomes,
    ::testing::Values(OutcomesCase{"clean", {{kOutcomes, one(ACK)}}},
                      OutcomesCase{"crc_damaged", {{damaged(kOutcomes, 7), one(NAK)}, {kOutcomes, one(ACK)}}},
                      OutcomesCase{"length_damaged", {{damaged(kOutcomes, 3), one(NAK)}, {kOutcomes, one(ACK)}}},
                      // This side's ACK was lost: the outcomes again, answered again.
                      OutcomesCase{"told_twice", {{kOutcomes, one(ACK)}, {kOutcomes, one(ACK)}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A Zanthir that never answers the train's request (one that does not know
// it): after a few seconds the files go as the plain puts, and what was
// known is forgotten.
TEST_F(PutFilesTest, AZanthirThatDoesNotTakeTheTrainGetsPlainPuts) {
    learn_zanthir();
    peer().expect(bytes("\x1b?k"));
    peer().expect(bytes("\x1b?g")).reply(one(ACK)).expect(line("D:/A.TXT")).reply(one(NAK));
    peer().expect(bytes("\x1b?g")).reply(one(ACK)).expect(line("D:/B.TXT")).reply(one(NAK));
    request_put_files(files_);
    expect_in_step();
    EXPECT_EQ(files_.outcomes.size(), 2u);
    EXPECT_EQ(peer_kind(), PeerKind::kUnknown);
}

// A peer of the design, or this side --plain: every file is the design's
// put, byte for byte.
TEST_F(PutFilesTest, APeerOfTheDesignGetsOnePutAFile) {
    for (bool plain : {false, true}) {
        files_.outcomes.clear();
        if (plain) {
            learn_zanthir();
            set_plain_link(true);
        } else {
            peer().expect(kProbe + bytes("\x1b?A")).reply(one(ACK));
            ASSERT_TRUE(request_batch_begin().done());
        }
        peer().expect(bytes("\x1b?g")).reply(one(ACK)).expect(line("D:/A.TXT")).reply(one(NAK));
        peer().expect(bytes("\x1b?g")).reply(one(ACK)).expect(line("D:/B.TXT")).reply(one(NAK));
        request_put_files(files_);
        expect_in_step();
        ASSERT_EQ(files_.outcomes.size(), 2u) << plain;
        EXPECT_EQ(files_.outcomes[1].second.outcome, Outcome::kRefused) << plain;
        set_plain_link(false);
        forget_peer_kind();
    }
}

// A file too large for a train goes by the checked put between two trains
// of the small ones.
TEST_F(PutFilesTest, ALargeFileGoesByItselfBetweenTrains) {
    c_.file("BIG.BIN", std::string(kTrainMostFile + 1, 'x'));
    files_.paths_of = {{"C:/A.TXT", "D:/A.TXT"}, {"C:/BIG.BIN", "D:/BIG.BIN"}, {"C:/B.TXT", "D:/B.TXT"}};
    learn_zanthir();
    const uint32_t a = file_time("C:\\A.TXT");
    const uint32_t b = file_time("C:\\B.TXT");
    peer().expect(bytes("\x1b?k")).reply(one(ACK));
    script_stream(train_entry("D:/A.TXT", "alpha", static_cast<uint16_t>(a), static_cast<uint16_t>(a >> 16)));
    peer().reply(train_outcomes({kStoredByte})).expect(one(ACK)).reply(one(ACK));
    peer().expect(bytes("\x1b?h")).reply(one(ACK)).expect(line("D:/BIG.BIN")).reply(one(NAK));
    peer().expect(bytes("\x1b?k")).reply(one(ACK));
    script_stream(train_entry("D:/B.TXT", "bravo!", static_cast<uint16_t>(b), static_cast<uint16_t>(b >> 16)));
    peer().reply(train_outcomes({kStoredByte})).expect(one(ACK)).reply(one(ACK));
    request_put_files(files_);
    expect_in_step();
    ASSERT_EQ(files_.outcomes.size(), 3u);
    EXPECT_TRUE(files_.outcomes[0].second.done());
    EXPECT_EQ(files_.outcomes[1].second.outcome, Outcome::kRefused);
    EXPECT_TRUE(files_.outcomes[2].second.done());
}

// The serving side: the train's stream taken, each file stored with its
// date and time (one that cannot be created passed over), the outcomes
// told, the final ACK.
TEST_F(PutFilesTest, TheServerStoresTheTrainAndTellsWhatCameOfEachFile) {
    const uint16_t time = 0x5A6B;
    const uint16_t date = 0x4E21;
    const Bytes data = join(join(train_entry("C:/X.TXT", "ex", time, date), train_entry("C:/NODIR/Y.TXT", "why", time, date)),
                            train_entry("C:\\Z.TXT", "zed", time, date));
    const auto size = static_cast<uint32_t>(data.size());
    peer().inject(bytes("\x1b?k"));
    peer().expect(one(ACK)).reply(offer(size, 0, 0), test::kCommandSpeed).expect(answer());
    peer().reply(checkedscript::start(1, 0), test::kCommandSpeed).expect(ready(1, 0));
    peer().reply(frame(0, 0, data), kFastest).expect(ack(0, size));
    peer().reply(end(data), kFastest).expect(status(size, crc_of(data), checked::kHeldComplete));
    peer().expect_speed(test::kCommandSpeed).expect(status(size, crc_of(data), checked::kHeldComplete));
    peer().reply(finish(checked::kVerdictDone), test::kCommandSpeed).reply(kMarker, test::kCommandSpeed);
    peer().expect(train_outcomes({kStoredByte, kNotCreatedByte, kStoredByte})).reply(one(ACK)).expect(one(ACK));
    serve();
    expect_in_step();
    EXPECT_EQ(c_.contents("X.TXT"), "ex");
    EXPECT_EQ(c_.contents("Z.TXT"), "zed");
    EXPECT_EQ(file_time("C:\\Z.TXT"), static_cast<uint32_t>(date) << 16 | time);
    EXPECT_EQ(c_.names(), (std::vector<std::string>{"A.TXT", "B.TXT", "X.TXT", "Z.TXT"}));
}

// A --plain server ignores the train's letter as a peer of the design would.
TEST_F(PutFilesTest, APlainServerIgnoresTheTrain) {
    set_plain_link(true);
    peer().inject(bytes("\x1b?k"));
    serve();
    expect_in_step();
    set_plain_link(false);
    EXPECT_TRUE(peer().sent().empty());
}

}  // namespace
}  // namespace exchangetest
