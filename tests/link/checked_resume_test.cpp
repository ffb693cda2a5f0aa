// Resume and cancel of the checked stream, sender against receiver: a kept
// part that matches the sender's file is taken up and only the rest
// crosses; one that does not is dropped and the file crosses whole; a
// cancel on either machine ends both sides cancelled, in step.
#include <gtest/gtest.h>

#include "checked_fixture.h"

namespace {

using namespace checkedtest;

TEST(CheckedResume, AKeptPartThatMatchesIsTakenUpAndOnlyTheRestCrosses) {
    const Bytes data = random_bytes(200000, 50);
    for (const size_t kept : {size_t{1}, size_t{60000}, data.size() - 1, data.size()}) {
        test::CheckedCable cable;
        test::MemorySource source(data);
        test::MemorySink sink;
        sink.kept.assign(data.begin(), data.begin() + static_cast<long>(kept));
        const CheckedSettings with_codec{1, kMethodNoSync, test_codec()};
        const Outcome o = transfer(cable, source, sink, with_codec, with_codec);
        EXPECT_EQ(o.sent, kCheckedDone) << kept;
        EXPECT_EQ(o.received, kCheckedDone) << kept;
        EXPECT_TRUE(sink.data == data) << kept;
        EXPECT_TRUE(sink.kept_taken_up) << kept;
        EXPECT_EQ(o.got.held, data.size()) << kept;
        // The rest, its frames' overhead (the first frames of a stream are
        // short) and the records.
        EXPECT_LT(cable.bytes_sent(0), data.size() - kept + 1500) << kept << ": only the rest crosses";
        expect_in_step(cable);
    }
}

struct KeptCase {
    const char* what;
    Bytes kept;
    bool restore_fails;
};

TEST(CheckedResume, AKeptPartThatDoesNotMatchOrCannotBeTakenUpIsDroppedAndTheFileCrossesWhole) {
    const Bytes data = random_bytes(100000, 51);
    Bytes changed(data.begin(), data.begin() + 50000);
    changed[49000] ^= 0x01;
    const std::vector<KeptCase> cases = {
        {"a part with a changed byte", changed, false},
        {"a part longer than the file", random_bytes(100001, 52), false},
        {"a part that cannot be restored", Bytes(data.begin(), data.begin() + 30000), true},
    };
    for (const KeptCase& c : cases) {
        test::CheckedCable cable;
        test::MemorySource source(data);
        test::MemorySink sink;
        sink.kept = c.kept;
        sink.restore_fails = c.restore_fails;
        const Outcome o = transfer(cable, source, sink);
        EXPECT_EQ(o.sent, kCheckedDone) << c.what;
        EXPECT_EQ(o.received, kCheckedDone) << c.what;
        EXPECT_TRUE(sink.data == data) << c.what;
        EXPECT_TRUE(sink.kept_dropped) << c.what;
        EXPECT_FALSE(sink.kept_taken_up) << c.what;
        expect_in_step(cable);
    }
}

// A cancel on either machine at several moments (in the opening, early in
// the data, late in the data), on a clean line and a noisy one.
struct CancelCase {
    int side;
    int64_t at_us;
    double noise;
};

class CheckedCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CheckedCancel, BothSidesEndCancelledInStep) {
    const CancelCase c = GetParam();
    const Bytes data = random_bytes(150000, 53);
    test::CheckedCable cable(c.noise, c.noise, 54);
    test::MemorySource source(data);
    test::MemorySink sink;
    cable.end(c.side).cancel = [&] { return cable.now_us() >= c.at_us; };
    const Outcome o = transfer(cable, source, sink);
    EXPECT_EQ(o.sent, kCheckedCancelled);
    EXPECT_EQ(o.received, kCheckedCancelled);
    EXPECT_LT(sink.data.size(), data.size());
    cable.end(c.side).cancel = nullptr;
    expect_in_step(cable);
}

INSTANTIATE_TEST_SUITE_P(Moments, CheckedCancel,
                         ::testing::Values(CancelCase{0, 0, 0}, CancelCase{1, 0, 0}, CancelCase{0, 15000, 0},
                                           CancelCase{1, 15000, 0}, CancelCase{0, 2000000, 0},
                                           CancelCase{1, 2000000, 0}, CancelCase{0, 9000000, 0},
                                           CancelCase{1, 9000000, 0}, CancelCase{0, 5000000, 1e-4},
                                           CancelCase{1, 5000000, 1e-4}));

}  // namespace
