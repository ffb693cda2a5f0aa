// Soak runs: the whole system for many minutes, in real time. A real
// zanthir serving on one end of the virtual cable and link_requester on the
// other, as in tests/e2e; the cable adds noise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/serving_session.h"
#include "support/byte_pattern.h"

namespace {

using namespace std::chrono_literals;
using e2e::begins;
using e2e::Outcome;

class TransferTest : public e2e::ServingOnCable {};

// One bit in a million, both ways, put with No Sync on both machines. The
// first block the noise hits is rejected (its sum does not match) and sent
// again in shorter blocks; from then on the sending machine announces
// Sync: the receiver echoes every byte and the sender compares each echo
// with what it sent, so that two flips the 16-bit sum would miss (the same
// bit set in one byte and cleared in another) still reject the block. The
// line is trusted again only after 1 MiB of echoed data has come through
// with no rejection, so nearly all of this file crosses with Sync, each
// byte waiting for its echo: minutes at 115,200 bit/s. The file must
// arrive intact. tests/protocol/stream_noise_test.cpp makes the same claim
// in virtual time, with chosen flips.
TEST_F(TransferTest, FileOf1MiBCrossesOneBitErrorInAMillion) {
    const std::string big = test::byte_pattern(1048576, 9);
    requester_dir_.file("BIG.BIN", big);
    start_server(1, 1, {"--noise", "1e-6", "--seed", "5"});
    const Outcome put = run({"put", "C:/BIG.BIN", "C:/BIG.BIN"}, 1, 1, 720s);
    ASSERT_EQ(put.status, 0) << requester().dump();
    EXPECT_TRUE(begins(put.line, "put 0")) << put.line;
    EXPECT_TRUE(server_dir_.contents("BIG.BIN") == big);
    const test::CableCounters counters = stop_cable();
    EXPECT_GT(counters.flipped, 0) << "the noise flipped nothing: the test proves nothing";
}

}  // namespace
