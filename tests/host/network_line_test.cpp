// The serial line over TCP, on the loopback address: bytes cross raw both
// ways whatever the speed, a dropped connection is a line gone away that
// comes back (tcp: connects again, listen: waits again), one caller at a
// time, and nothing blocks while there is no connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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

// While one caller is linked the port takes no other: the second is
// refused, not kept waiting with its bytes unread.
TEST_F(NetworkLine, SecondCallerIsRefusedWhileTheFirstIsLinked) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(port_)));
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    close(fd);
}

// The listening end goes away and comes back: the caller's line is idle
// meanwhile and connects again by itself.
TEST_F(NetworkLine, CallerConnectsAgainWhenTheListenerComesBack) {
    listener_.reset();
    caller_->transmit(0x41);  // may still leave before the end is seen
    EXPECT_EQ(caller_->receive(), -1);
    EXPECT_FALSE(caller_->connected()) << "the closed connection is a line gone away";
    EXPECT_EQ(caller_->wait_handle(), -1) << "an idle line gives no handle to wake on";
    caller_->transmit(0x42);  // vanishes, without blocking

    listener_ = open_line("listen:" + port_);
    ASSERT_TRUE(connected({listener_.get(), caller_.get()}));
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
