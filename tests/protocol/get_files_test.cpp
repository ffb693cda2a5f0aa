// Many files got from the other machine, byte for byte against a scripted
// Zanthir: the small ones asked for together (the request, the paths as a
// told block) and taken as one train, each stored at its own local target
// with its date and time, one the other machine lacks told as not found;
// and the serving side sending the files asked for as a train.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_script.h"
#include "link/exchange_report.h"
#include "link/peer_kind.h"
#include "link_fixture.h"
#include "protocol/requests.h"

namespace exchangetest {
namespace {

using namespace checkedscript;

constexpr uint16_t kTime = 0x5A6B;
constexpr uint16_t kDate = 0x4E21;

struct Wanted {
    std::string source, target, name;
    uint32_t listed;
};

class Files : public GetFiles {
public:
    std::vector<Wanted> wanted;
    std::vector<std::pair<int, RequestResult>> outcomes;

    int count() override { return static_cast<int>(wanted.size()); }
    bool paths(int i, const char** source, const char** target, const char** name, uint32_t* listed) override {
        const Wanted& w = wanted[static_cast<size_t>(i)];
        *source = w.source.c_str();
        *target = w.target.c_str();
        *name = w.name.c_str();
        *listed = w.listed;
        return true;
    }
    void outcome(int i, const RequestResult& result) override { outcomes.emplace_back(i, result); }
};

class Starts : public ExchangeReport {
public:
    std::vector<std::string> began;
    void transfer_began(TransferDirection direction, const char* name, const char* size) override {
        began.push_back(std::string(direction == TransferDirection::kFromRemote ? "<" : ">") + name + " " + size);
    }
};

// count, then each path behind its length.
Bytes paths_block(const std::vector<std::string>& paths) {
    Bytes data{static_cast<uint8_t>(paths.size())};
    for (const std::string& p : paths) data = join(join(data, Bytes{static_cast<uint8_t>(p.size())}), bytes(p));
    return told_block('l', data);
}

class GetFilesTest : public LinkTest {
protected:
    void TearDown() override {
        install_exchange_report(nullptr);
        LinkTest::TearDown();
    }
    void learn_zanthir() {
        peer().expect(kProbe + bytes("\x1b?A")).reply(kProbeAnswer + one(ACK));
        ASSERT_TRUE(request_batch_begin().done());
        ASSERT_EQ(peer_kind(), PeerKind::kZanthir);
    }
};

// Three asked for, the middle one missing there: the train holds the two
// others; each lands at its own target, whatever its head names.
TEST_F(GetFilesTest, SmallFilesComeAsOneTrainFromAZanthir) {
    Starts starts;
    install_exchange_report(&starts);
    Files files;
    files.wanted = {{"D:/A.TXT", "C:/A.TXT", "A.TXT", 5}, {"D:/M.TXT", "C:/M.TXT", "M.TXT", 3},
                    {"D:/B.TXT", "C:/B.TXT", "B.TXT", 6}};
    const Bytes data = join(train_entry("D:/A.TXT", "alpha", kTime, kDate), train_entry("D:/B.TXT", "bravo!", kTime, kDate));
    const auto size = static_cast<uint32_t>(data.size());
    learn_zanthir();
    peer().expect(bytes("\x1b?l")).reply(one(ACK));
    peer().expect(paths_block({"D:/A.TXT", "D:/M.TXT", "D:/B.TXT"})).reply(one(ACK)).expect(one(ACK));
    peer().reply(offer(size, 0, 0), test::kCommandSpeed).expect(answer());
    peer().reply(checkedscript::start(1, 0), test::kCommandSpeed).expect(ready(1, 0));
    peer().reply(frame(0, 0, data), kFastest).expect(ack(0, size));
    peer().reply(end(data), kFastest).expect(status(size, crc_of(data), checked::kHeldComplete));
    peer().expect_speed(test::kCommandSpeed).expect(status(size, crc_of(data), checked::kHeldComplete));
    peer().reply(finish(checked::kVerdictDone), test::kCommandSpeed).reply(kMarker, test::kCommandSpeed);
    peer().expect(one(ACK)).reply(one(ACK));
    const RequestResult result = request_get_files(files);
    expect_in_step();
    ASSERT_EQ(files.outcomes.size(), 3u);
    EXPECT_TRUE(files.outcomes[0].second.done());
    EXPECT_EQ(files.outcomes[1].second.reason, Reason::kRemoteCantOpen);
    EXPECT_TRUE(files.outcomes[2].second.done());
    EXPECT_FALSE(files.outcomes[2].second.silent_after);
    EXPECT_EQ(result.reason, Reason::kRemoteCantOpen);
    EXPECT_EQ(c_.contents("A.TXT"), "alpha");
    EXPECT_EQ(c_.contents("B.TXT"), "bravo!");
    EXPECT_EQ(file_time("C:\\B.TXT"), static_cast<uint32_t>(kDate) << 16 | kTime);
    EXPECT_EQ(c_.names(), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(starts.began, (std::vector<std::string>{"<A.TXT 5", "<B.TXT 6"}));
}

// An entry that names a file not asked for ends the train: nothing of it
// is stored anywhere.
TEST_F(GetFilesTest, AnEntryNotAskedForEndsTheTrain) {
    Files files;
    files.wanted = {{"D:/A.TXT", "C:/A.TXT", "A.TXT", 5}};
    const Bytes data = train_entry("D:/OTHER.TXT", "other", kTime, kDate);
    const auto size = static_cast<uint32_t>(data.size());
    learn_zanthir();
    peer().expect(bytes("\x1b?l")).reply(one(ACK));
    peer().expect(paths_block({"D:/A.TXT"})).reply(one(ACK)).expect(one(ACK));
    peer().reply(offer(size, 0, 0), test::kCommandSpeed).expect(answer());
    peer().reply(checkedscript::start(1, 0), test::kCommandSpeed).expect(ready(1, 0));
    peer().reply(frame(0, 0, data), kFastest).expect(ack(0, 0) );
    request_get_files(files);
    ASSERT_EQ(files.outcomes.size(), 1u);
    EXPECT_FALSE(files.outcomes[0].second.done());
    EXPECT_EQ(c_.names(), std::vector<std::string>{});
}

// The serving side: the paths taken, the files that open sent as a train
// (their heads naming the paths as asked), the marker, the requester's
// ACK and this side's.
TEST_F(GetFilesTest, TheServerSendsTheFilesAskedForAsATrain) {
    c_.file("A.TXT", "alpha").file("B.TXT", "bravo!");
    const uint32_t a = file_time("C:\\A.TXT");
    const uint32_t b = file_time("C:\\B.TXT");
    const Bytes data = join(train_entry("c:/a.txt", "alpha", static_cast<uint16_t>(a), static_cast<uint16_t>(a >> 16)),
                            train_entry("C:/B.TXT", "bravo!", static_cast<uint16_t>(b), static_cast<uint16_t>(b >> 16)));
    const auto size = static_cast<uint32_t>(data.size());
    peer().inject(bytes("\x1b?l"));
    peer().expect(one(ACK)).reply(paths_block({"c:/a.txt", "C:/NONE.TXT", "C:/B.TXT"})).expect(one(ACK));
    peer().reply(one(ACK));
    peer().expect(offer(size, 0, 0)).reply(answer(), test::kCommandSpeed);
    peer().expect(checkedscript::start(1, 0)).expect_speed(kFastest).reply(ready(1, 0), kFastest);
    peer().expect(frame(0, 0, data)).reply(ack(0, size), kFastest);
    peer().expect(end(data)).reply(status(size, crc_of(data), checked::kHeldComplete), kFastest);
    peer().expect_speed(test::kCommandSpeed);
    peer().reply(status(size, crc_of(data), checked::kHeldComplete), test::kCommandSpeed);
    peer().expect(finish(checked::kVerdictDone)).expect(kMarker).reply(one(ACK)).expect(one(ACK));
    serve();
    expect_in_step();
}

}  // namespace
}  // namespace exchangetest
