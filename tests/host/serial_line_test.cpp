// The serial line backend on the virtual cable: exact speeds, speed changes
// only after the earlier bytes' wire time, no lost bytes while the cable
// holds the writer back, and an idle line for a device that is not there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cable/cable_ends.h"
#include "host/cable_end_line.h"
#include "host/clock.h"
#include "host/port_lines.h"
#include "host/serial_line.h"
#include "host/serial_termios2.h"
#include "pc/machine.h"
#include "support/line_bytes.h"
#include "support/cable_process.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr uint8_t k8N1 = 0x03;

Bytes pattern(size_t count, uint8_t start = 0) {
    Bytes b(count);
    for (size_t i = 0; i < count; ++i) b[i] = static_cast<uint8_t>(start + i * 13);
    return b;
}

using test::transmit_bytes;

// Takes count bytes; stops after quiet_ms without a byte.
Bytes receive_bytes(pc::SerialLine& line, size_t count, int quiet_ms = 3000) {
    return test::receive_bytes(line, count, quiet_ms);
}

// As the machine does when it has written and goes on to wait.
class SerialOnCable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(cable.start(), 0) << cable.error_text(); }
    test::CableProcess cable;
};

struct DivisorSpeed {
    uint16_t divisor;
    int64_t speed;
};

class SerialDivisor : public SerialOnCable, public ::testing::WithParamInterface<DivisorSpeed> {};

// The UART's divisor becomes the exact line speed, also where there is no
// B-constant (28,800).
TEST_P(SerialDivisor, BecomesTheExactLineSpeed) {
    host::HostSerialLine line(cable.path_a());
    ASSERT_TRUE(line.is_open());
    const int observer = open(cable.path_a().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(observer, 0);
    EXPECT_EQ(host::line_speed(observer), 9600) << "the UART's power-on speed";
    line.apply_line(GetParam().divisor, k8N1);
    EXPECT_EQ(host::line_speed(observer), GetParam().speed);
    close(observer);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SerialDivisor,
                         ::testing::Values(DivisorSpeed{1, 115200}, DivisorSpeed{2, 57600}, DivisorSpeed{3, 38400},
                                           DivisorSpeed{4, 28800}, DivisorSpeed{6, 19200},
                                           DivisorSpeed{12, 9600}));

// Bytes written at 19,200 leave the line at 19,200 even though a switch to
// 115,200 follows at once: the switch waits for their wire time.
TEST_F(SerialOnCable, SpeedChangeWaitsForEarlierBytesToLeave) {
    host::HostSerialLine a(cable.path_a());
    host::HostSerialLine b(cable.path_b());
    a.apply_line(6, k8N1);
    b.apply_line(6, k8N1);
    const Bytes slow = pattern(40, 1);
    const auto start = Clock::now();
    transmit_bytes(a, slow);
    a.apply_line(1, k8N1);
    // 40 bytes of 10 bits at 19,200 bit/s: at least 20.8 ms on the wire.
    EXPECT_GE(Clock::now() - start, std::chrono::microseconds(40 * 10 * 1000000LL / 19200));
    EXPECT_EQ(receive_bytes(b, slow.size()), slow);
    b.apply_line(1, k8N1);
    const Bytes fast = pattern(40, 2);
    transmit_bytes(a, fast);
    EXPECT_EQ(receive_bytes(b, fast.size()), fast);
    EXPECT_EQ(cable.stop(), 0);
    EXPECT_EQ(cable.counters().garbled, 0);
    EXPECT_EQ(cable.counters().a_to_b, 80);
}

// The cable takes each byte at the speed the line has when it reads it. A
// speed change right after a write waits until the cable has read the byte,
// however late a busy host lets it run (here: stopped for 150 ms), so the
// byte still crosses at the old speed.
TEST_F(SerialOnCable, SpeedChangeWaitsUntilTheCableHasReadTheLastByte) {
    host::CableEndLine a(std::make_unique<host::HostSerialLine>(cable.path_a()));
    host::CableEndLine b(std::make_unique<host::HostSerialLine>(cable.path_b()));
    a.apply_line(1, k8N1);
    b.apply_line(1, k8N1);
    ASSERT_EQ(kill(cable.pid(), SIGSTOP), 0);
    const auto start = Clock::now();
    a.transmit(0x5A);
    std::thread resume([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        kill(cable.pid(), SIGCONT);
    });
    a.apply_line(6, k8N1);
    const auto waited = Clock::now() - start;
    resume.join();
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_EQ(receive_bytes(b, 1), Bytes{0x5A});
    EXPECT_EQ(cable.stop(), 0);
    EXPECT_EQ(cable.counters().garbled, 0);
}

// On a cable that does not say how much it has read, a speed change after
// the other end's answer is made at once (the answer proves our bytes were
// read); with no answer since the last write it keeps the margin.
class SerialOnPlainCable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(cable.start({"--no-read-count"}), 0) << cable.error_text(); }
    test::CableProcess cable;
};

TEST_F(SerialOnPlainCable, SpeedChangeAfterAnAnswerIsAtOnceAndWithoutOneKeepsTheMargin) {
    host::HostSerialLine a(cable.path_a());
    host::HostSerialLine b(cable.path_b());
    a.apply_line(6, k8N1);
    b.apply_line(6, k8N1);
    a.transmit(0x11);
    ASSERT_EQ(receive_bytes(b, 1), Bytes{0x11});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a's margin is over before b answers
    b.transmit(0x22);
    ASSERT_EQ(receive_bytes(a, 1), Bytes{0x22});
    // b has had no answer since its write: its change waits out the margin.
    const auto b_start = Clock::now();
    b.apply_line(1, k8N1);
    const auto b_waited = Clock::now() - b_start;
    EXPECT_GE(b_waited, std::chrono::milliseconds(15));
    // a has: its change does not wait out the margin, so it is over sooner
    // than b's (compared with each other, not with a fixed time, so a busy
    // host slows both alike).
    const auto a_start = Clock::now();
    a.apply_line(1, k8N1);
    EXPECT_LT(Clock::now() - a_start, b_waited);
    EXPECT_EQ(cable.stop(), 0);
    EXPECT_EQ(cable.counters().garbled, 0);
}

// More than the cable lets wait and more than the receive buffer holds: the
// writer blocks instead of losing bytes, the reader gets them all in order.
TEST_F(SerialOnCable, NoByteLostWhileTheWriterIsHeldBack) {
    host::HostSerialLine a(cable.path_a());
    host::HostSerialLine b(cable.path_b());
    a.apply_line(1, k8N1);
    b.apply_line(1, k8N1);
    const Bytes data = pattern(10000, 5);
    std::thread writer([&] { transmit_bytes(a, data); });
    const Bytes got = receive_bytes(b, data.size());
    writer.join();
    EXPECT_EQ(got.size(), data.size());
    EXPECT_TRUE(got == data);
    EXPECT_EQ(cable.stop(), 0);
    EXPECT_EQ(cable.counters().garbled, 0);
}

TEST_F(SerialOnCable, ReceiveNeverBlocks) {
    host::HostSerialLine a(cable.path_a());
    ASSERT_TRUE(a.is_open());
    EXPECT_EQ(a.receive(), -1);
    pollfd p{a.wait_handle(), POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0);
}

// The cable goes away and comes back at the same paths: meanwhile the line
// is idle (no handle to wait on, so no busy loop), then it works again.
TEST_F(SerialOnCable, IdleAfterHangupThenBackWhenTheDeviceReturns) {
    host::HostSerialLine a(cable.path_a());
    ASSERT_TRUE(a.is_open());
    ASSERT_EQ(cable.stop(), 0);
    EXPECT_EQ(a.receive(), -1);
    EXPECT_EQ(a.wait_handle(), -1);
    a.transmit(0x41);  // vanishes
    EXPECT_EQ(a.receive(), -1);

    ASSERT_EQ(cable.start(), 0) << cable.error_text();
    host::HostSerialLine b(cable.path_b());
    b.apply_line(12, k8N1);
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (a.wait_handle() < 0 && Clock::now() < until) {
        a.receive();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GE(a.wait_handle(), 0) << "the line did not come back";
    a.apply_line(12, k8N1);
    transmit_bytes(b, {0x11, 0x22});
    EXPECT_EQ(receive_bytes(a, 2), (Bytes{0x11, 0x22}));
}

// Through the virtual PC as the program drives it: the divisor written to
// the UART reaches the line, a byte from the other end wakes the idle
// machine's wait and is read from the UART, a byte written goes out.
TEST_F(SerialOnCable, DrivenThroughTheUart) {
    host::HostClock clock;
    std::unique_ptr<pc::SerialLine> line = host::open_serial_line(cable.path_a());
    pc::Machine::Parts parts;
    parts.clock = &clock;
    parts.serial[0] = line.get();
    pc::Machine machine(parts);
    pc::install_machine(&machine);
    machine.outb(0x3FB, 0x83);  // latch open
    machine.outb(0x3F8, 6);
    machine.outb(0x3F9, 0);
    machine.outb(0x3FB, 0x03);  // 8N1, latch closed: 19,200 bit/s
    const int observer = open(cable.path_a().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(observer, 0);
    EXPECT_EQ(host::line_speed(observer), 19200);
    close(observer);

    const int peer = cable_test::open_end(cable.path_b(), 19200);
    ASSERT_GE(peer, 0);

    std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const uint8_t byte = 0x5A;
        (void)!write(peer, &byte, 1);
    });
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (!(machine.inb(0x3FD) & 0x01) && Clock::now() < until) {
    }
    sender.join();
    EXPECT_EQ(machine.inb(0x3F8), 0x5A);
    machine.outb(0x3F8, 0xA5);
    pollfd p{peer, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 3000), 1);
    uint8_t got = 0;
    EXPECT_EQ(read(peer, &got, 1), 1);
    EXPECT_EQ(got, 0xA5);
    close(peer);
    pc::install_machine(nullptr);
    EXPECT_EQ(cable.stop(), 0);
    EXPECT_EQ(cable.counters().garbled, 0);
}

// A port whose device is missing or is no terminal: bytes sent vanish,
// nothing arrives, nothing waits.
TEST(SerialAbsent, IsAnIdleLine) {
    char templ[] = "/tmp/zanthir-serial-absent-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const std::string dir = templ;
    { std::ofstream(dir + "/plain") << "x"; }
    for (const std::string& path : std::vector<std::string>{dir + "/missing", dir, dir + "/plain", "/dev/null"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(host::HostSerialLine(path).is_open());
        auto line = host::open_serial_line(path);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->wait_handle(), -1);
        line->apply_line(1, k8N1);
        for (int i = 0; i < 100000; ++i) line->transmit(0x55);
        EXPECT_EQ(line->receive(), -1);
    }
    std::ifstream in(dir + "/plain");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "x") << "a file named as a port is not written to";
    std::filesystem::remove_all(dir);
}

struct FormatCase {
    uint16_t divisor;
    uint8_t line_control;
    uint32_t speed;
    int data_bits;
    int stop_bits;
    char parity;
};

class SerialFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SerialFormat, FollowsTheLineControlValue) {
    const FormatCase c = GetParam();
    const host::LineFormat f = host::line_format(c.divisor, c.line_control);
    EXPECT_EQ(f.bits_per_second, c.speed);
    EXPECT_EQ(f.data_bits, c.data_bits);
    EXPECT_EQ(f.stop_bits, c.stop_bits);
    EXPECT_EQ(f.parity, c.parity);
}

INSTANTIATE_TEST_SUITE_P(LineControl, SerialFormat,
                         ::testing::Values(FormatCase{6, 0x03, 19200, 8, 1, 'N'},
                                           FormatCase{1, 0x83, 115200, 8, 1, 'N'},  // latch bit ignored
                                           FormatCase{4, 0x00, 28800, 5, 1, 'N'},
                                           FormatCase{12, 0x07, 9600, 8, 2, 'N'},
                                           FormatCase{12, 0x0A, 9600, 7, 1, 'O'},
                                           FormatCase{12, 0x1A, 9600, 7, 1, 'E'},
                                           FormatCase{12, 0x2B, 9600, 8, 1, 'M'},
                                           FormatCase{12, 0x3B, 9600, 8, 1, 'S'},
                                           FormatCase{0, 0x03, 115200, 8, 1, 'N'}));

}  // namespace

// A device the line closes gets the settings it had before back: a
// pseudo-terminal stands in for a real port, with settings no raw line has
// (line editing, echo, CR to LF, 2,400 bit/s). A second descriptor of it
// keeps the settings to look at after the line has closed its own.
TEST(SerialDevice, ClosedLineGivesTheDeviceItsOwnSettingsBack) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string path = ptsname(master);
    const int watcher = open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(watcher, 0);
    termios own{};
    ASSERT_EQ(tcgetattr(watcher, &own), 0);
    own.c_lflag |= ICANON | ECHO;
    own.c_iflag |= ICRNL;
    cfsetispeed(&own, B2400);
    cfsetospeed(&own, B2400);
    ASSERT_EQ(tcsetattr(watcher, TCSANOW, &own), 0);
    ASSERT_EQ(tcgetattr(watcher, &own), 0);

    {
        host::HostSerialLine line(path);
        ASSERT_TRUE(line.is_open());
        termios raw{};
        ASSERT_EQ(tcgetattr(watcher, &raw), 0);
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << "raw while open";
        EXPECT_EQ(host::line_speed(watcher), 9600);
        line.transmit('x');
    }

    termios after{};
    ASSERT_EQ(tcgetattr(watcher, &after), 0);
    EXPECT_EQ(after.c_iflag, own.c_iflag);
    EXPECT_EQ(after.c_oflag, own.c_oflag);
    EXPECT_EQ(after.c_cflag, own.c_cflag);
    EXPECT_EQ(after.c_lflag, own.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B2400));
    close(watcher);
    close(master);
}
