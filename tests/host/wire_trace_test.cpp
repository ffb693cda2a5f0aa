// The wire trace read back line by line: its heading, a line per byte run
// with time, port, direction, hex and text, the speed changes and the
// connection events; folding, what breaks a run, writing on idle and at
// the end, appending, and a terminal refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/wire_trace.h"
#include "support/drive_dir.h"

namespace {

using Direction = host::WireTrace::Direction;
constexpr int64_t kStart = 5000000;  // the host clock when the trace began

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A byte line as a person reads it: the hex of up to 16 bytes in columns,
// then the text.
std::string byte_line(const std::string& time, const std::string& port_dir, const std::string& hex,
                      const std::string& text) {
    return time + " " + port_dir + " " + hex + std::string(48 - hex.size(), ' ') + "  " + text;
}

class WireTraceFile : public ::testing::Test {
protected:
    std::vector<std::string> body() {
        std::vector<std::string> all = lines_of(path_);
        EXPECT_GE(all.size(), 2u);
        EXPECT_EQ(all[0].rfind("# zanthir wire trace, started ", 0), 0u) << all[0];
        EXPECT_EQ(all[1], "# milliseconds, port, out (sent) or in (received), bytes in hex, as text");
        return std::vector<std::string>(all.begin() + 2, all.end());
    }
    test::DriveDir dir_;
    const std::string path_ = dir_.host_path("wire.trace");
};

TEST_F(WireTraceFile, AShortExchangeReadsBackLineByLine) {
    {
        host::WireTrace trace(kStart);
        ASSERT_EQ(trace.open(path_, nullptr), 0);
        trace.speed(0, 6, 0x03, kStart);
        // A link command, its bytes 0.5 ms apart: one line.
        trace.byte(0, Direction::kOut, 0x1B, kStart + 1000);
        trace.byte(0, Direction::kOut, 0x3F, kStart + 1500);
        trace.byte(0, Direction::kOut, 0x49, kStart + 2000);
        // The answer: a control byte alone, by its name.
        trace.byte(0, Direction::kIn, 0x06, kStart + 12345);
        trace.speed(0, 1, 0x1B, kStart + 20000);
        trace.byte(0, Direction::kIn, 'A', kStart + 20001);
        trace.byte(0, Direction::kIn, 0xE9, kStart + 20002);
        trace.event(1, "connected to 127.0.0.1:5000", kStart + 3600000);
        trace.byte(1, Direction::kIn, 0x7F, kStart + 3600001);
    }
    const std::vector<std::string> expected = {
        "        0.000 COM1 speed 19200 8N1",
        byte_line("        1.000", "COM1 out", " 1B 3F 49", ".?I"),
        byte_line("       12.345", "COM1 in ", " 06", "ACK"),
        "       20.000 COM1 speed 115200 8E1",
        byte_line("       20.001", "COM1 in ", " 41 E9", "A."),
        "     3600.000 COM2 connected to 127.0.0.1:5000",
        byte_line("     3600.001", "COM2 in ", " 7F", "DEL"),
    };
    EXPECT_EQ(body(), expected);
}

// A run ends at 16 bytes, at a gap of more than 2 ms, at a change of
// direction or port, and at a speed change.
TEST_F(WireTraceFile, RunsBreakWhereTheWireChanges) {
    {
        host::WireTrace trace(kStart);
        ASSERT_EQ(trace.open(path_, nullptr), 0);
        for (int i = 0; i < 18; ++i) trace.byte(0, Direction::kOut, static_cast<uint8_t>('a' + i), kStart + i * 100);
        trace.byte(0, Direction::kOut, '1', kStart + 1700 + 2001);  // after a gap
        trace.byte(0, Direction::kIn, '2', kStart + 3800);           // the other way
        trace.byte(1, Direction::kIn, '3', kStart + 3900);           // another port
        trace.byte(1, Direction::kIn, '4', kStart + 4000);
        trace.speed(1, 12, 0x03, kStart + 4100);
        trace.byte(1, Direction::kIn, '5', kStart + 4200);
    }
    const std::vector<std::string> expected = {
        byte_line("        0.000", "COM1 out", " 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70", "abcdefghijklmnop"),
        byte_line("        1.600", "COM1 out", " 71 72", "qr"),
        byte_line("        3.701", "COM1 out", " 31", "1"),
        byte_line("        3.800", "COM1 in ", " 32", "2"),
        byte_line("        3.900", "COM2 in ", " 33 34", "34"),
        "        4.100 COM2 speed 9600 8N1",
        byte_line("        4.200", "COM2 in ", " 35", "5"),
    };
    EXPECT_EQ(body(), expected);
}

// Nothing reaches the file while bytes flow; an idle machine writes what
// was gathered, at most every 50 ms.
TEST_F(WireTraceFile, WrittenOnIdleAtMostEvery50Milliseconds) {
    host::WireTrace trace(kStart);
    ASSERT_EQ(trace.open(path_, nullptr), 0);
    trace.byte(0, Direction::kOut, 0x15, kStart + 1000);
    EXPECT_EQ(lines_of(path_).size(), 0u) << "gathered in memory";
    trace.idle(kStart + 49999);
    EXPECT_EQ(lines_of(path_).size(), 0u);
    trace.idle(kStart + 50000);
    ASSERT_EQ(lines_of(path_).size(), 3u);
    EXPECT_EQ(lines_of(path_)[2], byte_line("        1.000", "COM1 out", " 15", "NAK"));
    trace.byte(0, Direction::kOut, 0x16, kStart + 60000);
    trace.idle(kStart + 70000);
    EXPECT_EQ(lines_of(path_).size(), 3u) << "written 20 ms ago";
    trace.idle(kStart + 100000);
    EXPECT_EQ(lines_of(path_).size(), 4u);
}

// The program pauses between two bytes of one command: they keep their
// line, written once the run is over.
TEST_F(WireTraceFile, AnIdleMomentInsideARunKeepsItsLine) {
    host::WireTrace trace(kStart);
    ASSERT_EQ(trace.open(path_, nullptr), 0);
    trace.byte(0, Direction::kIn, 0x1B, kStart + 100000);
    trace.idle(kStart + 100500);
    trace.byte(0, Direction::kIn, 0x3F, kStart + 101000);
    trace.idle(kStart + 101500);
    EXPECT_EQ(lines_of(path_).size(), 2u) << "the run may still go on";
    trace.idle(kStart + 150500);
    ASSERT_EQ(lines_of(path_).size(), 3u);
    EXPECT_EQ(lines_of(path_)[2], byte_line("      100.000", "COM1 in ", " 1B 3F", ".?"));
}

// A long transfer fills the buffer many times over: every byte is there,
// in order.
TEST_F(WireTraceFile, EveryByteOfALongTransferIsThere) {
    constexpr int kBytes = 100000;
    {
        host::WireTrace trace(kStart);
        ASSERT_EQ(trace.open(path_, nullptr), 0);
        for (int i = 0; i < kBytes; ++i) trace.byte(0, Direction::kIn, static_cast<uint8_t>(i % 251), kStart + i * 87);
    }
    const std::vector<std::string> lines = body();
    ASSERT_EQ(lines.size(), static_cast<size_t>((kBytes + 15) / 16));
    int next = 0;
    for (const std::string& line : lines) {
        std::istringstream fields(line.substr(23, 48));
        for (unsigned value; fields >> std::hex >> value; ++next) ASSERT_EQ(value, static_cast<unsigned>(next % 251)) << line;
    }
    EXPECT_EQ(next, kBytes);
}

TEST_F(WireTraceFile, EachRunIsAppendedUnderItsOwnHeading) {
    for (int run = 0; run < 2; ++run) {
        host::WireTrace trace(kStart);
        ASSERT_EQ(trace.open(path_, nullptr), 0);
        trace.byte(0, Direction::kOut, static_cast<uint8_t>('0' + run), kStart);
    }
    const std::vector<std::string> lines = lines_of(path_);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], byte_line("        0.000", "COM1 out", " 30", "0"));
    EXPECT_EQ(lines[3].rfind("# zanthir wire trace", 0), 0u);
    EXPECT_EQ(lines[5], byte_line("        0.000", "COM1 out", " 31", "1"));
}

TEST(WireTrace, ATerminalOrAMissingFolderIsRefused) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    host::WireTrace trace(kStart);
    std::string error;
    EXPECT_EQ(trace.open(slave, &error), -1);
    EXPECT_EQ(error, "--trace " + slave + ": a trace goes to a file, not to a terminal");
    EXPECT_EQ(trace.open("/no/such/zanthir/dir/trace", &error), -1);
    EXPECT_EQ(error, "--trace /no/such/zanthir/dir/trace: No such file or directory");
    close(master);
}

}  // namespace
