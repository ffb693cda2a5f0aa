// Requests that arrive in one burst, as a USB adapter, a TCP segment or a
// busy moment of the host hands them over: the idle server acts on every
// byte it holds without waiting for the clock, and a fresh request that
// cuts an exchange short is served at once.
#include <gtest/gtest.h>

#include <deque>

#include "link_fixture.h"
#include "pc/pc.h"

namespace exchangetest {
namespace {

constexpr int64_t kTickUs = 54925;

class BurstTest : public LinkTest {
protected:
    // Serves what the peer sent all at once; the virtual time it took.
    int64_t serve_burst() {
        const int64_t start = pc_->clock().monotonic_us();
        serve();
        return pc_->clock().monotonic_us() - start;
    }
};

struct Burst {
    const char* name;
    Bytes request;
    Bytes answer;
};

Bytes repeated(const Bytes& one, int times) {
    Bytes all;
    for (int i = 0; i < times; ++i) all = all + one;
    return all;
}

Bytes junk(size_t size) {
    Bytes bytes;
    for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(i * 37 % 251 == 0x1b ? 0x20 : i * 37 % 251));
    return bytes;
}

class WholeBursts : public BurstTest, public ::testing::WithParamInterface<Burst> {};

// The answers are the ones a byte-by-byte request gets, and no clock tick
// passes before the last of them: the machine never sleeps while the
// bytes it needs wait in its queue.
TEST_P(WholeBursts, AnsweredWithinATick) {
    c_.file("A.TXT", "a");
    peer().inject(GetParam().request);
    peer().expect(GetParam().answer);
    const int64_t took = serve_burst();
    expect_in_step();
    EXPECT_LT(took, kTickUs);
}

INSTANTIATE_TEST_SUITE_P(
    Server, WholeBursts,
    ::testing::Values(
        Burst{"erase_short_path", bytes("\x1b?f") + line("C:/A.TXT"), Bytes{ACK, ACK, ACK}},
        Burst{"erase_79_byte_path", bytes("\x1b?f") + line("C:/" + std::string(72, 'X') + ".TXT"), Bytes{ACK, ACK, ACK}},
        Burst{"make_dir_300_byte_line", bytes("\x1b?N") + line(std::string(300, 'Y')), Bytes{ACK, ACK, NAK}},
        Burst{"hundred_batch_begins", repeated(bytes("\x1b?A"), 100), repeated(one(ACK), 100)},
        Burst{"junk_then_request", junk(4000) + bytes("\x1b?B"), one(ACK)},
        Burst{"junk_ending_in_esc_then_request", junk(1000) + bytes("\x1b\x1b?B"), one(ACK)},
        Burst{"full_queue_of_junk_then_request", junk(kReceiveQueueSize - 8) + bytes("\x1b?B"), one(ACK)}),
    [](const auto& info) { return std::string(info.param.name); });

// A path or text line never holds ESC: ESC ? and a served letter inside
// one is the requester starting over. The old exchange is abandoned (its
// directory is not made) and the fresh request answered at once.
TEST_F(BurstTest, FreshRequestInsideALineIsServedAtOnce) {
    peer().inject(bytes("\x1b?NC:/HALF") + bytes("\x1b?f") + line("C:/A.TXT"));
    c_.file("A.TXT", "a");
    peer().expect(Bytes{ACK, ACK, ACK, ACK});
    const int64_t took = serve_burst();
    expect_in_step();
    EXPECT_LT(took, kTickUs);
    EXPECT_FALSE(c_.exists("HALF"));
    EXPECT_FALSE(c_.exists("A.TXT"));
}

// The same request trickling in a byte at a time, as a real line brings it:
// the ESC is held only as long as the rest of a command takes to follow.
TEST_F(BurstTest, FreshRequestTricklingInsideALineIsServedToo) {
    c_.file("A.TXT", "a");
    std::deque<uint8_t> trickle;
    for (uint8_t b : bytes("\x1b?NC:/HALF\x1b?f") + line("C:/A.TXT")) trickle.push_back(b);
    pc_->clock().on_wait = [&] {
        if (trickle.empty()) return;
        peer().inject(one(trickle.front()));
        trickle.pop_front();
    };
    peer().expect(Bytes{ACK, ACK, ACK, ACK});
    while (!trickle.empty() || !queue_empty()) {
        pc::bios_key_waiting();
        request_poll();
    }
    pc_->clock().on_wait = nullptr;
    expect_in_step();
    EXPECT_FALSE(c_.exists("HALF"));
    EXPECT_FALSE(c_.exists("A.TXT"));
}

// ESC followed by anything but a served request stays part of the line, so
// a CR right after it still ends the line where the sender ended it.
TEST_F(BurstTest, EscWithoutARequestStaysInTheLine) {
    peer().inject(bytes("\x1b?NC:/X\x1b") + line("") + bytes("\x1b?B"));
    peer().expect(Bytes{ACK, ACK, NAK, ACK});
    serve_burst();
    expect_in_step();
}

}  // namespace
}  // namespace exchangetest
