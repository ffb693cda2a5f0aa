// The serial link end to end: two processes, each a virtual PC with the
// real serial backend and the UART driver on one end of the virtual cable,
// exchanging bytes through the interrupt handler and the receive queue.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/cable_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kPeerTimeout{30};
constexpr int kCount = 512;  // every byte value twice

// The bytes link_peer sends, as its "received" line prints them.
std::string pattern_line(int count) {
    std::string line = "received";
    char hex[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(hex, sizeof hex, " %02X", static_cast<uint8_t>(i * 37 + 11));
        line += hex;
    }
    return line;
}

// Bytes of a "received" line that differ from the pattern.
int differing_bytes(const std::string& line, int count) {
    const std::string expected = pattern_line(count);
    if (line.size() != expected.size()) return -1;
    int differing = 0;
    for (size_t at = 8; at < line.size(); at += 3) {
        if (line.compare(at, 3, expected, at, 3) != 0) ++differing;
    }
    return differing;
}

// One link_peer process, its standard output read line by line.
class Peer {
public:
    ~Peer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    int start(const std::string& device, const std::vector<std::string>& steps) {
        std::vector<std::string> all = {ZANTHIR_TEST_PROGRAM_DIR "/link_peer", device};
        all.insert(all.end(), steps.begin(), steps.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        int pipe_fds[2];
        if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipe_fds[1], 1);
            const int null_in = open("/dev/null", O_RDONLY);
            dup2(null_in, 0);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(pipe_fds[1]);
        out_ = pipe_fds[0];
        return pid_ > 0 ? 0 : -1;
    }

    // The next whole line of output, or "" when none comes in time.
    std::string next_line() {
        const auto until = Clock::now() + kPeerTimeout;
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd p{out_, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return "";
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // The exit status, or -1 when it did not end in time (it is killed).
    int finish() {
        const auto until = Clock::now() + kPeerTimeout;
        while (Clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(5000);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

class SerialLink : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(cable_.start(), 0) << cable_.error_text(); }

    // B starts first and says when its port is open, then A runs.
    void start_peers(const std::vector<std::string>& b_steps, const std::vector<std::string>& a_steps) {
        std::vector<std::string> b = {"ready"};
        b.insert(b.end(), b_steps.begin(), b_steps.end());
        ASSERT_EQ(b_.start(cable_.path_b(), b), 0);
        ASSERT_EQ(b_.next_line(), "ready");
        ASSERT_EQ(a_.start(cable_.path_a(), a_steps), 0);
    }

    void finish_all() {
        EXPECT_EQ(a_.finish(), 0);
        EXPECT_EQ(b_.finish(), 0);
        cable_.stop();
    }

    test::CableProcess cable_;
    Peer a_;
    Peer b_;
};

TEST_F(SerialLink, BytesCrossBothWaysAtCommandSpeed) {
    const std::string n = std::to_string(kCount);
    // A sends back to back; B answers with the pacing delay after each byte.
    start_peers({"recv:" + n, "paced:" + n}, {"send:" + n, "recv:" + n});
    EXPECT_EQ(b_.next_line(), pattern_line(kCount));
    EXPECT_EQ(a_.next_line(), pattern_line(kCount));
    finish_all();
    EXPECT_EQ(cable_.counters().a_to_b, kCount);
    EXPECT_EQ(cable_.counters().b_to_a, kCount);
    EXPECT_EQ(cable_.counters().garbled, 0);
}

class SerialLinkSwitch : public SerialLink, public ::testing::WithParamInterface<int> {};

TEST_P(SerialLinkSwitch, BytesCrossAgainAfterBothSwitchTheirDivisor) {
    const std::string n = std::to_string(kCount);
    const std::string divisor = "divisor:" + std::to_string(GetParam());
    // Each side switches only after the other has had its bytes at 19,200;
    // B's second acknowledgement says it listens at the new speed.
    start_peers({"recv:" + n, "ack", divisor, "ack", "recv:" + n, "ack"},
                {"send:" + n, "wait", divisor, "wait", "send:" + n, "wait"});
    EXPECT_EQ(b_.next_line(), pattern_line(kCount));
    EXPECT_EQ(b_.next_line(), pattern_line(kCount));
    finish_all();
    EXPECT_EQ(cable_.counters().a_to_b, 2 * kCount);
    // Only B's second acknowledgement may reach A before A has switched.
    EXPECT_LE(cable_.counters().garbled, 1);
}

// With one side switched, the two ends disagree: so in the test above both
// had really switched.
TEST_P(SerialLinkSwitch, BytesSentAtAnotherSpeedArriveGarbled) {
    const std::string n = std::to_string(kCount);
    start_peers({"recv:" + n, "ack"}, {"divisor:" + std::to_string(GetParam()), "send:" + n, "wait"});
    EXPECT_EQ(differing_bytes(b_.next_line(), kCount), kCount);
    finish_all();
    // Every byte of A's, and B's acknowledgement the other way.
    EXPECT_EQ(cable_.counters().garbled, kCount + 1);
}

INSTANTIATE_TEST_SUITE_P(Divisors, SerialLinkSwitch, ::testing::Values(1, 2, 4),
                         [](const auto& info) { return "divisor" + std::to_string(info.param); });

}  // namespace
