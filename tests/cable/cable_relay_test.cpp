// The cable carries bytes between its two ends like a null-modem cable:
// intact at equal speeds, garbled across speeds, with counted bit errors.
#include <gtest/gtest.h>

#include <bit>
#include <thread>

#include "cable/cable_ends.h"
#include "host/cable_end_line.h"
#include "support/cable_process.h"

namespace {

using cable_test::Bytes;
using cable_test::open_end;
using cable_test::pattern;
using cable_test::read_bytes;
using cable_test::write_all;

struct EqualSpeed {
    uint32_t speed;
    size_t bytes;
};

class CableAtEqualSpeeds : public ::testing::TestWithParam<EqualSpeed> {};

// Both directions at once, as Sync transfers and replies overlap.
TEST_P(CableAtEqualSpeeds, CarriesBothWaysIntact) {
    const EqualSpeed c = GetParam();
    test::CableProcess cable;
    ASSERT_EQ(cable.start(), 0) << cable.error_text();
    const int a = open_end(cable.path_a(), c.speed);
    const int b = open_end(cable.path_b(), c.speed);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    const Bytes to_b = pattern(c.bytes, 1);
    const Bytes to_a = pattern(c.bytes, 100);
    std::thread writer_a([&] { write_all(a, to_b); });
    std::thread writer_b([&] { write_all(b, to_a); });
    const Bytes at_b = read_bytes(b, to_b.size());
    const Bytes at_a = read_bytes(a, to_a.size());
    writer_a.join();
    writer_b.join();
    EXPECT_EQ(at_b, to_b);
    EXPECT_EQ(at_a, to_a);
    close(a);
    close(b);
    EXPECT_EQ(cable.stop(), 0);
    EXPECT_EQ(cable.counters().a_to_b, static_cast<long long>(c.bytes));
    EXPECT_EQ(cable.counters().b_to_a, static_cast<long long>(c.bytes));
    EXPECT_EQ(cable.counters().garbled, 0);
    EXPECT_EQ(cable.counters().flipped, 0);
}

// 28,800 has no B-constant: only an exact speed matches the other end's.
INSTANTIATE_TEST_SUITE_P(Speeds, CableAtEqualSpeeds,
                         ::testing::Values(EqualSpeed{115200, 600}, EqualSpeed{57600, 300},
                                           EqualSpeed{28800, 150}));

struct Pacing {
    uint32_t sender_speed;
    uint32_t receiver_speed;
    size_t bytes;
};

class CablePacing : public ::testing::TestWithParam<Pacing> {};

// Bytes cross no faster than the sender's speed allows, 10 bit times each,
// whatever the receiving end is set to. (A lower bound: load only adds.)
TEST_P(CablePacing, NoFasterThanTheSendersWire) {
    const Pacing c = GetParam();
    test::CableProcess cable;
    ASSERT_EQ(cable.start(), 0) << cable.error_text();
    const int a = open_end(cable.path_a(), c.sender_speed);
    const int b = open_end(cable.path_b(), c.receiver_speed);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(write_all(a, pattern(c.bytes)));
    EXPECT_EQ(read_bytes(b, c.bytes).size(), c.bytes);
    const auto wire = std::chrono::microseconds(c.bytes * 10 * 1000000 / c.sender_speed);
    EXPECT_GE(std::chrono::steady_clock::now() - start, wire);
    close(a);
    close(b);
}

INSTANTIATE_TEST_SUITE_P(Speeds, CablePacing,
                         ::testing::Values(Pacing{115200, 115200, 1152}, Pacing{9600, 9600, 96},
                                           Pacing{9600, 115200, 96}, Pacing{115200, 9600, 1152}));

TEST(Cable, SpeedMismatchGarblesEveryByteAndCountsIt) {
    test::CableProcess cable;
    ASSERT_EQ(cable.start(), 0) << cable.error_text();
    const int a = open_end(cable.path_a(), 115200);
    const int b = open_end(cable.path_b(), 28800);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Every byte still arrives (the program counts on "a byte came"), each
    // one wrong, the same wrong byte for the same byte.
    const Bytes sent = {0x06, 0x06, 0x00, 0xFF, 0x55, 0xAA, 0x1B, 0x3F};
    ASSERT_TRUE(write_all(a, sent));
    const Bytes at_b = read_bytes(b, sent.size());
    ASSERT_EQ(at_b.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_NE(at_b[i], sent[i]) << "byte " << i;
    EXPECT_EQ(at_b[0], at_b[1]);
    ASSERT_TRUE(write_all(b, {0x06}));
    const Bytes at_a = read_bytes(a, 1);
    ASSERT_EQ(at_a.size(), 1u);
    EXPECT_NE(at_a[0], 0x06);
    close(a);
    close(b);
    EXPECT_EQ(cable.stop(), 0);
    EXPECT_EQ(cable.counters().garbled, static_cast<long long>(sent.size() + 1));
    EXPECT_EQ(cable.counters().a_to_b, static_cast<long long>(sent.size()));
    EXPECT_EQ(cable.counters().b_to_a, 1);
}

// What arrived at B with this noise and seed, and the cable's flip count.
struct NoisyRun {
    Bytes received;
    long long flipped = -1;
};

NoisyRun noisy_run(const Bytes& sent, const std::string& seed) {
    NoisyRun run;
    test::CableProcess cable;
    if (cable.start({"--noise", "0.02", "--seed", seed}) != 0) return run;
    const int a = open_end(cable.path_a(), 115200);
    const int b = open_end(cable.path_b(), 115200);
    if (a >= 0 && b >= 0 && write_all(a, sent)) run.received = read_bytes(b, sent.size());
    if (a >= 0) close(a);
    if (b >= 0) close(b);
    cable.stop();
    run.flipped = cable.counters().flipped;
    return run;
}

TEST(Cable, SeededBitErrorsAreCountedAndRepeatable) {
    const Bytes sent = pattern(500);
    const NoisyRun first = noisy_run(sent, "42");
    const NoisyRun again = noisy_run(sent, "42");
    const NoisyRun other = noisy_run(sent, "43");
    ASSERT_EQ(first.received.size(), sent.size());
    long long differing_bits = 0;
    for (size_t i = 0; i < sent.size(); ++i) differing_bits += std::popcount(static_cast<unsigned>(sent[i] ^ first.received[i]));
    // 4,000 bits at 2%: about 80 flips; each one counted.
    EXPECT_GT(differing_bits, 20);
    EXPECT_LT(differing_bits, 200);
    EXPECT_EQ(first.flipped, differing_bits);
    EXPECT_EQ(again.received, first.received);
    EXPECT_EQ(again.flipped, first.flipped);
    EXPECT_NE(other.received, first.received);
}

// Each end can see how many of its bytes the cable has read (what a writer
// waits for before it changes its speed).
TEST(Cable, PublishesHowMuchItHasReadFromEachEnd) {
    test::CableProcess cable;
    ASSERT_EQ(cable.start(), 0) << cable.error_text();
    const int a = open_end(cable.path_a(), 115200);
    const int b = open_end(cable.path_b(), 115200);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    uint32_t count = 99;
    ASSERT_EQ(host::cable_read_count(a, &count), 0);
    EXPECT_EQ(count, 0u);
    ASSERT_TRUE(write_all(a, pattern(300)));
    ASSERT_TRUE(write_all(b, pattern(7)));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto read_count = [](int fd) {
        uint32_t n = 0;
        return host::cable_read_count(fd, &n) == 0 ? static_cast<long>(n) : -1L;
    };
    while ((read_count(a) != 300 || read_count(b) != 7) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(read_count(a), 300);
    EXPECT_EQ(read_count(b), 7);
    EXPECT_EQ(read_bytes(b, 300), pattern(300));
    // A terminal that is no end of the cable has no count.
    const int plain = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(host::cable_read_count(plain, &count), -1);
    close(plain);
    close(a);
    close(b);
}

// A delayed byte is not there before its delay has passed, then it is.
// (Measured from the write to the arrival: a lower bound, which load only
// makes longer.)
TEST(Cable, DelayHoldsEachByteOneWay) {
    test::CableProcess cable;
    ASSERT_EQ(cable.start({"--delay", "300"}), 0) << cable.error_text();
    const int a = open_end(cable.path_a(), 115200);
    const int b = open_end(cable.path_b(), 115200);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    const auto delay = std::chrono::milliseconds(300);
    auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(write_all(a, {0x41}));
    EXPECT_EQ(read_bytes(b, 1), Bytes{0x41});
    EXPECT_GE(std::chrono::steady_clock::now() - sent, delay);
    sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(write_all(b, {0x42}));
    EXPECT_EQ(read_bytes(a, 1), Bytes{0x42});
    EXPECT_GE(std::chrono::steady_clock::now() - sent, delay);
    close(a);
    close(b);
}

// Past about 4 KiB waiting for the wire the writer is held back, so its
// write blocks as on a serial port; nothing is lost. The writer writes byte
// by byte, as the serial line does, at ten times the wire's speed: far more
// than 4 KiB soon waits, yet a cable that a busy host lets run late still
// sees the bytes come before the kernel's own buffers could take them all.
TEST(Cable, HoldsTheWriterBackWhenMuchIsQueued) {
    test::CableProcess cable;
    ASSERT_EQ(cable.start(), 0) << cable.error_text();
    const int a = open_end(cable.path_a(), 115200, /*nonblocking=*/true);
    const int b = open_end(cable.path_b(), 115200);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    const Bytes data = pattern(64 * 1024, 3);
    size_t accepted = 0;
    const auto start = std::chrono::steady_clock::now();
    while (accepted < data.size()) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(10 * accepted));
        if (write(a, &data[accepted], 1) == 1) {
            ++accepted;
            continue;
        }
        pollfd p{a, POLLOUT, 0};
        if (poll(&p, 1, 50) <= 0) break;  // held back
    }
    // Without the hold the cable would take all 64 KiB at once; with it the
    // kernel's buffers add a little to the 4 KiB.
    EXPECT_GT(accepted, 4096u);
    EXPECT_LT(accepted, 32768u);
    const Bytes at_b = read_bytes(b, accepted);
    EXPECT_TRUE(at_b == Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(accepted)));
    // Once drained the writer goes on.
    pollfd p{a, POLLOUT, 0};
    EXPECT_EQ(poll(&p, 1, 3000), 1);
    close(a);
    close(b);
}

}  // namespace
