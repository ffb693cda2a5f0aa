// The serial line over TCP, on the loopback address: bytes cross raw both
// ways whatever the speed, a dropped connection is a line gone away that
// comes back (tcp: connects again, listen: waits again), one caller at a
// time on a port held for the line's life, and nothing blocks while there
// is no connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/network_line.h"
#include "support/line_bytes.h"
#include "support/loopback_port.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::unique_ptr<host::NetworkSerialLine> open_line(const std::string& text) {
    std::string error;
    auto line = host::open_network_line(text, &error);
    EXPECT_TRUE(line) << error;
    return line;
}

// Lets the lines move on (a connection taken, one made) until they are all
// connected; false after the limit. Both reconnect intervals fit in it.
bool connected(const std::vector<host::NetworkSerialLine*>& lines, std::chrono::milliseconds limit = 5s) {
    const auto give_up = Clock::now() + limit;
    while (Clock::now() < give_up) {
        bool all = true;
        for (auto* line : lines) {
            if (!line->connected()) line->receive();
            all = all && line->connected();
        }
        if (all) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

using test::transmit_bytes;

// Takes count bytes; stops after a quiet second.
Bytes receive_bytes(pc::SerialLine& line, size_t count) {
    return test::receive_bytes(line, count, 1000);
}

Bytes every_value() {
    Bytes b(256);
    for (int i = 0; i < 256; ++i) b[i] = static_cast<uint8_t>(i);
    return b;
}

class NetworkLine : public ::testing::Test {
protected:
    void SetUp() override {
        port_ = std::to_string(test::free_loopback_port());
        listener_ = open_line("listen:" + port_);
        caller_ = open_line("tcp:127.0.0.1:" + port_);
        ASSERT_TRUE(listener_ && caller_);
        ASSERT_TRUE(connected({listener_.get(), caller_.get()}));
    }

    std::string port_;
    std::unique_ptr<host::NetworkSerialLine> listener_;
    std::unique_ptr<host::NetworkSerialLine> caller_;
};

// Every byte value crosses unchanged both ways; speed changes (as the block
// exchange makes them, and to a format the wire could not have) change
// nothing.
TEST_F(NetworkLine, EveryByteCrossesRawBothWaysWhateverTheSpeed) {
    const Bytes data = every_value();
    transmit_bytes(*caller_, data);
    EXPECT_EQ(receive_bytes(*listener_, data.size()), data);
    for (uint16_t divisor : {1, 6, 2, 0x0417}) {
        listener_->apply_line(divisor, 0x1B);  // 8 bits, even parity
        caller_->apply_line(divisor, 0x03);
        transmit_bytes(*listener_, data);
        EXPECT_EQ(receive_bytes(*caller_, data.size()), data) << "divisor " << divisor;
    }
}

TEST_F(NetworkLine, WaitHandleBecomesReadableWhenAByteArrives) {
    pollfd p{listener_->wait_handle(), POLLIN, 0};
    ASSERT_GE(p.fd, 0);
    EXPECT_EQ(poll(&p, 1, 0), 0) << "nothing sent yet";
    caller_->transmit(0x1B);
    EXPECT_EQ(poll(&p, 1, 5000), 1);
    EXPECT_EQ(listener_->receive(), 0x1B);
    EXPECT_EQ(listener_->receive(), -1);
}

// A plain socket that calls the port on the loopback address; -1 when the
// connection could not be made.
int call_port(const std::string& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    close(fd);
    return -1;
}

// Whether a socket of another process can listen on the port (with
// SO_REUSEADDR, and with SO_REUSEPORT as well when asked): the child's
// exit status says.
bool another_process_can_listen(const std::string& port, bool reuse_port) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (reuse_port) setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
        const bool listening = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 1) == 0;
        _exit(listening ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lets the listening line look for callers until the socket sees its end
// (read gives 0, or a reset for the byte it sent that nobody read); false
// when it does not within the limit.
bool closed_by_listener(host::NetworkSerialLine& listener, int fd, std::chrono::milliseconds limit = 5s) {
    const auto give_up = Clock::now() + limit;
    while (Clock::now() < give_up) {
        listener.before_wait();
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) == 1) {
            char c;
            const ssize_t n = read(fd, &c, 1);
            return n == 0 || (n < 0 && errno == ECONNRESET);
        }
    }
    return false;
}

// While one caller is linked the port takes no other: the second is
// accepted and closed at once (not kept waiting with its bytes unread),
// the trace is told, and the first goes on undisturbed.
TEST_F(NetworkLine, SecondCallerIsClosedAtOnceAndTheFirstKeepsWorking) {
    std::vector<std::string> events;
    listener_->on_event([&](const std::string& text) { events.push_back(text); });
    const int second = call_port(port_);
    ASSERT_GE(second, 0);
    const uint8_t stray = 0x99;
    ASSERT_EQ(write(second, &stray, 1), 1);
    EXPECT_TRUE(closed_by_listener(*listener_, second));
    close(second);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("turned away 127.0.0.1:", 0), 0u) << events[0];
    EXPECT_NE(events[0].find(": connected to another caller"), std::string::npos) << events[0];

    EXPECT_TRUE(listener_->connected());
    transmit_bytes(*caller_, {0x31, 0x32});
    EXPECT_EQ(receive_bytes(*listener_, 2), (Bytes{0x31, 0x32})) << "the second caller's byte never arrives";
    transmit_bytes(*listener_, {0x33});
    EXPECT_EQ(receive_bytes(*caller_, 1), Bytes{0x33});
}

// The listening socket is held for the line's whole life, with a caller
// and without: no other process can listen on the port, shared or not.
// After the caller leaves, the next one reaches this line.
TEST_F(NetworkLine, PortStaysHeldWhileConnectedAndTheNextCallerReachesThisLine) {
    EXPECT_FALSE(another_process_can_listen(port_, false));
    EXPECT_FALSE(another_process_can_listen(port_, true));
    caller_.reset();
    EXPECT_EQ(listener_->receive(), -1);
    EXPECT_FALSE(listener_->connected());
    EXPECT_FALSE(another_process_can_listen(port_, false));
    EXPECT_FALSE(another_process_can_listen(port_, true));

    caller_ = open_line("tcp:127.0.0.1:" + port_);
    ASSERT_TRUE(connected({listener_.get(), caller_.get()}));
    transmit_bytes(*caller_, {0x44});
    EXPECT_EQ(receive_bytes(*listener_, 1), Bytes{0x44});
}

// The listening end goes away and comes back: the caller's line is idle
// meanwhile and connects again by itself.
TEST_F(NetworkLine, CallerConnectsAgainWhenTheListenerComesBack) {
    EXPECT_TRUE(caller_->carrier());
    const uint32_t changes = caller_->carrier_changes();
    listener_.reset();
    caller_->transmit(0x41);  // may still leave before the end is seen
    EXPECT_EQ(caller_->receive(), -1);
    EXPECT_FALSE(caller_->connected()) << "the closed connection is a line gone away";
    EXPECT_FALSE(caller_->carrier()) << "the modem lines say so";
    EXPECT_EQ(caller_->carrier_changes(), changes + 1);
    EXPECT_EQ(caller_->wait_handle(), -1) << "an idle line gives no handle to wake on";
    caller_->transmit(0x42);  // vanishes, without blocking

    listener_ = open_line("listen:" + port_);
    ASSERT_TRUE(connected({listener_.get(), caller_.get()}));
    EXPECT_TRUE(caller_->carrier());
    EXPECT_EQ(caller_->carrier_changes(), changes + 2) << "another connection: the other end may be another program";
    transmit_bytes(*caller_, {0x10, 0x20});
    EXPECT_EQ(receive_bytes(*listener_, 2), (Bytes{0x10, 0x20}));
}

// The caller goes away: the listening end waits for the next one, and the
// bytes the first had sent before it left are still taken.
TEST_F(NetworkLine, ListenerWaitsAgainWhenTheCallerLeaves) {
    transmit_bytes(*caller_, {0x01, 0x02});
    caller_.reset();
    EXPECT_EQ(receive_bytes(*listener_, 2), (Bytes{0x01, 0x02}));
    EXPECT_EQ(listener_->receive(), -1);
    EXPECT_FALSE(listener_->connected());
    EXPECT_GE(listener_->wait_handle(), 0) << "the listening socket wakes the machine for the next caller";

    caller_ = open_line("tcp:127.0.0.1:" + port_);
    ASSERT_TRUE(connected({listener_.get(), caller_.get()}));
    transmit_bytes(*listener_, {0x7F, 0x80});
    EXPECT_EQ(receive_bytes(*caller_, 2), (Bytes{0x7F, 0x80}));
}

TEST_F(NetworkLine, DescribesItsAddressAndWhatItWaitsFor) {
    char text[128];
    EXPECT_EQ(caller_->describe(text, sizeof text), 0);
    EXPECT_EQ(std::string(text), "tcp:127.0.0.1:" + port_);
    caller_.reset();
    listener_->receive();
    EXPECT_EQ(listener_->describe(text, sizeof text), -1);
    EXPECT_EQ(std::string(text), "listen:127.0.0.1:" + port_ + ": waiting for a connection");
}

// A caller started before anyone listens: it neither blocks nor spins, and
// is linked as soon as the other end listens.
TEST(NetworkLineAlone, CallerWithNobodyListeningWaitsWithoutBlocking) {
    const std::string port = std::to_string(test::free_loopback_port());
    auto caller = open_line("tcp:127.0.0.1:" + port);
    ASSERT_TRUE(caller);
    const auto start = Clock::now();
    for (int i = 0; i < 1000; ++i) caller->transmit(0x55);
    EXPECT_EQ(caller->receive(), -1);
    EXPECT_LT(Clock::now() - start, 1s) << "bytes for nobody vanish at once";
    char text[128];
    EXPECT_EQ(caller->describe(text, sizeof text), -1);
    EXPECT_EQ(std::string(text), "tcp:127.0.0.1:" + port + ": waiting for the other machine");

    auto listener = open_line("listen:" + port);
    ASSERT_TRUE(connected({listener.get(), caller.get()}));
    caller->transmit(0x66);
    EXPECT_EQ(receive_bytes(*listener, 1), Bytes{0x66}) << "only what was sent once linked arrives";
}

TEST(NetworkLineAlone, PortInUseIsRefusedWithItsReason) {
    const std::string port = std::to_string(test::free_loopback_port());
    auto first = open_line("listen:" + port);
    ASSERT_TRUE(first);
    std::string error;
    EXPECT_EQ(host::open_network_line("listen:" + port, &error), nullptr);
    EXPECT_EQ(error, "listen:" + port + ": 127.0.0.1:" + port + ": Address already in use");
}

}  // namespace
