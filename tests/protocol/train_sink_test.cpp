// The serving side of a train: the entry heads parsed from the ordered
// bytes however they are split, each file stored whole with its date and
// time, hostile heads ending the train, a target that cannot be created
// passed over, a new round from 0, and a train cut inside a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/checked_wire.h"
#include "link_fixture.h"
#include "protocol/train.h"

namespace exchangetest {
namespace {

constexpr uint16_t kTime = 0x5A6B;  // 11:19:22
constexpr uint16_t kDate = 0x4E21;  // 2019-01-01

// An entry head as a requester could write it, or any hostile one.
Bytes head(const std::string& path, uint32_t size, uint16_t time = kTime, uint16_t date = kDate) {
    Bytes out{static_cast<uint8_t>(path.size())};
    out.insert(out.end(), path.begin(), path.end());
    uint8_t numbers[8];
    checked::put32(numbers, size);
    checked::put16(numbers + 4, time);
    checked::put16(numbers + 6, date);
    out.insert(out.end(), numbers, numbers + 8);
    return out;
}

Bytes entry(const std::string& path, const std::string& content) {
    return head(path, static_cast<uint32_t>(content.size())) + bytes(content);
}

class TrainSinkTest : public LinkTest {
protected:
    // The bytes offered and written in pieces of `piece` bytes.
    void feed(TrainSink& sink, const Bytes& train, size_t piece, uint32_t offered = 0) {
        uint32_t ignored_length = 0, ignored_crc = 0;
        EXPECT_FALSE(sink.kept_part(offered != 0 ? offered : static_cast<uint32_t>(train.size()), 0, 0,
                                    &ignored_length, &ignored_crc));
        for (size_t at = 0; at < train.size(); at += piece) {
            const size_t n = std::min(piece, train.size() - at);
            if (sink.write(static_cast<uint32_t>(at), train.data() + at, static_cast<int>(n)) < 0) break;
        }
    }
    std::vector<EntryOutcome> outcomes(const TrainSink& sink) {
        std::vector<EntryOutcome> out;
        for (int i = 0; i < sink.entries(); ++i) out.push_back(sink.outcome(i));
        return out;
    }
};

// Split anywhere (a byte at a time, across heads and files), the same two
// files with their dates.
TEST_F(TrainSinkTest, StoresEachFileWithItsDateHoweverTheBytesAreSplit) {
    const Bytes train = entry("C:/A.TXT", "alpha") + entry("C:\\DIR\\B.TXT", "") + entry("C:/C.TXT", "gamma!");
    c_.dir("DIR");
    for (size_t piece : {size_t{1}, size_t{3}, size_t{7}, train.size()}) {
        TrainSink sink;
        feed(sink, train, piece);
        sink.end();
        EXPECT_FALSE(sink.failed()) << piece;
        EXPECT_EQ(outcomes(sink), (std::vector<EntryOutcome>{EntryOutcome::kStored, EntryOutcome::kStored,
                                                             EntryOutcome::kStored}))
            << piece;
        EXPECT_EQ(sink.stored_bytes(), 11u);
        EXPECT_EQ(c_.contents("A.TXT"), "alpha");
        EXPECT_EQ(c_.contents("DIR/B.TXT"), "");
        EXPECT_EQ(c_.contents("C.TXT"), "gamma!");
        EXPECT_EQ(file_time("C:\\C.TXT"), static_cast<uint32_t>(kDate) << 16 | kTime);
        EXPECT_EQ(c_.names(), (std::vector<std::string>{"A.TXT", "C.TXT", "DIR"})) << "no temporary left";
    }
}

struct HostileCase {
    const char* name;
    Bytes middle;                          // the entry between A.TXT and C.TXT
    bool failed;                           // the train ends there
    std::vector<EntryOutcome> outcomes;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileHeads : public TrainSinkTest, public ::testing::WithParamInterface<HostileCase> {};

// A head that ends the train leaves what came before it stored and nothing
// after; one whose target cannot be created is passed over. Nothing ever
// appears outside the drive.
TEST_P(HostileHeads, EndTheTrainOrArePassedOver) {
    const HostileCase& c = GetParam();
    c_.dir("DRIVE");
    start(c_.host_path("DRIVE"));
    const Bytes train = entry("C:/A.TXT", "alpha") + c.middle + entry("C:/C.TXT", "gamma");
    TrainSink sink;
    feed(sink, train, 5);
    sink.end();
    EXPECT_EQ(sink.failed(), c.failed);
    EXPECT_EQ(outcomes(sink), c.outcomes);
    EXPECT_EQ(c_.names(), std::vector<std::string>{"DRIVE"});
    std::vector<std::string> stored{"A.TXT"};
    if (!c.failed) stored.push_back("C.TXT");
    EXPECT_EQ(c_.names("DRIVE"), stored);
}

const std::vector<EntryOutcome> kFailedAfterA{EntryOutcome::kStored};
const std::vector<EntryOutcome> kPassedOver{EntryOutcome::kStored, EntryOutcome::kNotCreated, EntryOutcome::kStored};

INSTANTIATE_TEST_SUITE_P(
    Train, HostileHeads,
    ::testing::Values(
        HostileCase{"path_length_0", head("", 3) + bytes("abc"), true, kFailedAfterA},
        HostileCase{"path_length_80", entry(std::string("C:/") + std::string(77, 'X'), "x"), true, kFailedAfterA},
        HostileCase{"path_length_255", Bytes{255} + bytes(std::string(255, 'Y')), true, kFailedAfterA},
        HostileCase{"nul_in_path", entry(std::string("C:/B.TXT\0/X", 11), "b"), true, kFailedAfterA},
        HostileCase{"size_past_total", head("C:/B.TXT", 1000000) + bytes("b"), true, kFailedAfterA},
        HostileCase{"climbs_out", entry("C:/../OUT.TXT", "out"), false, kPassedOver},
        HostileCase{"climbs_out_backslash", entry("C:\\DIR\\..\\..\\OUT.TXT", "out"), false, kPassedOver},
        HostileCase{"drive_letter_inside", entry("C:/D:OUT.TXT", "out"), false, kPassedOver},
        HostileCase{"no_such_directory", entry("C:/NODIR/B.TXT", "b"), false, kPassedOver},
        HostileCase{"no_such_drive", entry("Q:/B.TXT", "b"), false, kPassedOver}),
    [](const auto& info) { return std::string(info.param.name); });

// More entries than a train holds end it after the last one it may hold.
TEST_F(TrainSinkTest, TooManyEntriesEndTheTrain) {
    Bytes train;
    for (int i = 0; i <= kTrainMostEntries; ++i) train = train + entry("C:/F" + std::to_string(i) + ".TXT", "f");
    TrainSink sink;
    feed(sink, train, train.size());
    sink.end();
    EXPECT_TRUE(sink.failed());
    EXPECT_EQ(sink.entries(), kTrainMostEntries);
    EXPECT_FALSE(c_.exists("F64.TXT"));
    EXPECT_TRUE(c_.exists("F63.TXT"));
}

// A new round from 0 gives up the file in progress and parses again; the
// file stored before is stored again and stays stored.
TEST_F(TrainSinkTest, ARoundFromZeroStartsOver) {
    c_.file("B.TXT", "older");
    const Bytes train = entry("C:/A.TXT", "alpha") + entry("C:/B.TXT", "bravo");
    TrainSink sink;
    uint32_t length = 0, crc = 0;
    sink.kept_part(static_cast<uint32_t>(train.size()), 0, 0, &length, &crc);
    const int cut = static_cast<int>(train.size()) - 2;
    ASSERT_EQ(sink.write(0, train.data(), cut), 0);
    EXPECT_EQ(c_.contents("B.TXT"), "older") << "nothing of B in place before it is whole";
    ASSERT_EQ(sink.write(0, train.data(), static_cast<int>(train.size())), 0);
    sink.end();
    EXPECT_EQ(outcomes(sink), (std::vector<EntryOutcome>{EntryOutcome::kStored, EntryOutcome::kStored}));
    EXPECT_EQ(c_.contents("A.TXT"), "alpha");
    EXPECT_EQ(c_.contents("B.TXT"), "bravo");
    EXPECT_EQ(c_.names(), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

// Cut inside the second file: the first is stored, the second was never
// there and an older file of its name is as it was.
TEST_F(TrainSinkTest, ACutTrainLeavesTheWholeFilesAndNothingOfTheLast) {
    c_.file("B.TXT", "older");
    const Bytes train = entry("C:/A.TXT", "alpha") + entry("C:/B.TXT", "bravo") + entry("C:/C.TXT", "c");
    TrainSink sink;
    feed(sink, Bytes(train.begin(), train.begin() + static_cast<long>(entry("C:/A.TXT", "alpha").size() + head("C:/B.TXT", 5).size() + 2)), 4,
         static_cast<uint32_t>(train.size()));
    sink.end();
    EXPECT_FALSE(sink.failed());
    EXPECT_EQ(outcomes(sink), (std::vector<EntryOutcome>{EntryOutcome::kStored, EntryOutcome::kNotArrived}));
    EXPECT_EQ(c_.contents("B.TXT"), "older");
    EXPECT_EQ(c_.names(), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

// Bytes out of order, or past the offered total, are refused.
TEST_F(TrainSinkTest, WritesOutOfOrderOrPastTheTotalAreRefused) {
    const Bytes train = entry("C:/A.TXT", "alpha");
    TrainSink sink;
    uint32_t length = 0, crc = 0;
    sink.kept_part(static_cast<uint32_t>(train.size()), 0, 0, &length, &crc);
    EXPECT_LT(sink.write(3, train.data(), 2), 0);
    EXPECT_EQ(sink.write(0, train.data(), 4), 0);
    EXPECT_LT(sink.write(4, train.data() + 4, static_cast<int>(train.size())), 0);
    sink.end();
    EXPECT_EQ(c_.names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace exchangetest
