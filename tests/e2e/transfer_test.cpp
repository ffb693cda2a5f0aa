// File exchanges end to end: a real zanthir serving at its main menu on one
// end of the virtual cable, and link_requester (the program's own modules
// as the requesting machine) on the other, each on a terminal read through
// a terminal emulator. Files, dates, printer output, the cable's counters
// and both screens are checked. (The megabyte through a noisy cable is in
// tests/soak.)
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/serving_session.h"
#include "support/byte_pattern.h"
#include "support/host_files.h"

namespace {

using namespace std::chrono_literals;
using test::modification_time;

using e2e::begins;
using e2e::Outcome;

class TransferTest : public e2e::ServingOnCable {
protected:
    // Runs the exchange with the requester holding its last screen: the
    // text must stand there, then a key lets it end.
    Outcome run_showing(const std::vector<std::string>& exchange, int row, int column, const std::string& text) {
        std::vector<std::string> held = {"--hold"};
        held.insert(held.end(), exchange.begin(), exchange.end());
        start_requester(held);
        EXPECT_TRUE(requester().wait_for_text(24, 0, "done", 60s)) << requester().dump();
        EXPECT_EQ(requester().text(row, column, static_cast<int>(text.size())), text) << requester().dump();
        requester().send(" ");
        return finish_requester();
    }

    // Printed bytes reach the printer file as they are printed; the printer
    // writes them within its job.
    std::string printed(const std::string& name, size_t size) {
        const std::string path = scratch_.host_path(name);
        server_.wait_until([&] { return test::read_host_file(path).size() >= size; }, 10s);
        return test::read_host_file(path);
    }
};

std::string field(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
}

// ---- Copies both ways ---------------------------------------------------------

TEST_F(TransferTest, FileOf100000BytesPutAndFetchedWithContentDateAndTime) {
    const std::string content = test::byte_pattern(100000, 1);
    requester_dir_.file("BIG.BIN", content).time("BIG.BIN", 2024, 7, 9, 10, 11, 13);
    start_server();

    // The remote has no IN folder yet: refused, and the operator told.
    start_requester({"put", "C:\\BIG.BIN", "C:/IN/BIG.BIN"});
    ASSERT_TRUE(told_not_received("C:/IN/BIG.BIN", 10s)) << requester().dump();
    requester().send(" ");
    Outcome put = finish_requester();
    EXPECT_TRUE(begins(put.line, "put -1"));
    EXPECT_FALSE(server_dir_.exists("IN"));

    server_dir_.dir("IN");
    // While the batch runs the serving machine shows its busy window; the
    // requester ends with the transfer window and the full count.
    start_requester({"--hold", "put", "C:\\BIG.BIN", "C:/IN/BIG.BIN"});
    EXPECT_TRUE(server_.wait_for_text(13, 28, "Processing Remote Request", 10s)) << server_.dump();
    EXPECT_TRUE(requester().wait_for_text(24, 0, "done", 60s)) << requester().dump();
    EXPECT_EQ(requester().text(13, 25, 30), "Rem. has recd.    100000 bytes") << requester().dump();
    requester().send(" ");
    put = finish_requester();
    ASSERT_EQ(put.status, 0) << requester().dump();
    EXPECT_TRUE(begins(put.line, "put 0"));
    ASSERT_TRUE(server_dir_.exists("IN/BIG.BIN"));
    EXPECT_TRUE(server_dir_.contents("IN/BIG.BIN") == content);
    // 13 seconds is kept as 12: the time word counts two-second steps.
    EXPECT_EQ(modification_time(server_dir_.host_path("IN/BIG.BIN")),
              modification_time(requester_dir_.host_path("BIG.BIN")) - 1);
    // The serving machine is back at its main menu, its batch window gone.
    EXPECT_TRUE(server_at_main_menu(2s));

    const Outcome fetched =
        run_showing({"fetch", "c:/in/big.bin", "C:/BACK.BIN", "BIG.BIN"}, 13, 25, "Loc. has recd.    100000 bytes");
    ASSERT_EQ(fetched.status, 0) << requester().dump();
    EXPECT_TRUE(begins(fetched.line, "fetch 0"));
    EXPECT_TRUE(requester_dir_.contents("BACK.BIN") == content);
    EXPECT_EQ(modification_time(requester_dir_.host_path("BACK.BIN")),
              modification_time(server_dir_.host_path("IN/BIG.BIN")));
    EXPECT_TRUE(server_at_main_menu(2s));
}

// 115,200 on one machine, 28,800 on the other: the data moves at 28,800 on
// both, so the only bytes the cable finds at the wrong speed are the ready
// and end signals that cross between the two speeds by design.
TEST_F(TransferTest, SlowerMachineSetsTheSpeedWithNoGarbledData) {
    const std::string content = test::byte_pattern(20000, 2);  // two blocks
    requester_dir_.file("MID.BIN", content);
    start_server(4, 1);
    const Outcome put = run({"put", "C:/MID.BIN", "C:/MID.BIN"}, 1, 1);
    ASSERT_EQ(put.status, 0) << requester().dump();
    EXPECT_TRUE(begins(put.line, "put 0"));
    EXPECT_EQ(field(put.line, "divisors"), "6,4,6,4,6");
    EXPECT_TRUE(server_dir_.contents("MID.BIN") == content);
    const test::CableCounters counters = stop_cable();
    EXPECT_EQ(counters.garbled, 2 * 2);
}

// Sync on one machine: the receiver echoes every data byte, so as many
// bytes come back over the cable as the file holds.
TEST_F(TransferTest, NoSyncAgainstSyncUsesSync) {
    const std::string content = test::byte_pattern(3000, 3);
    requester_dir_.file("SYNC.BIN", content);
    start_server(1, 1);
    const Outcome put = run({"put", "C:/SYNC.BIN", "C:/SYNC.BIN"}, 1, 2);
    ASSERT_EQ(put.status, 0) << requester().dump();
    EXPECT_TRUE(begins(put.line, "put 0"));
    EXPECT_TRUE(server_dir_.contents("SYNC.BIN") == content);
    const test::CableCounters counters = stop_cable();
    EXPECT_GE(counters.a_to_b, 3000) << "the echoes from the server";
    EXPECT_LT(counters.a_to_b, 3200);
}

TEST_F(TransferTest, NoSyncBothWaysSendsNoEchoes) {
    const std::string content = test::byte_pattern(3000, 3);
    requester_dir_.file("PLAIN.BIN", content);
    start_server(1, 1);
    const Outcome put = run({"put", "C:/PLAIN.BIN", "C:/PLAIN.BIN"}, 1, 1);
    EXPECT_TRUE(begins(put.line, "put 0"));
    const test::CableCounters counters = stop_cable();
    EXPECT_LT(counters.a_to_b, 200);
}

// ---- Printing -------------------------------------------------------------------

TEST_F(TransferTest, PrintingOnTheOtherMachineWithFormFeedAfterEachFile) {
    std::string first = test::byte_pattern(17000, 4), second = "second file\x0c with a form feed and \x1a SUB inside";
    first[100] = '\x1a';
    first[200] = '\x0c';
    requester_dir_.file("ONE.TXT", first).file("TWO.TXT", second);
    server_dir_.file("REMOTE.TXT", "printed from the remote\r\n");
    start_server();
    const Outcome print = run({"print", "C:\\ONE.TXT", "C:\\TWO.TXT"});
    ASSERT_EQ(print.status, 0) << requester().dump();
    const std::string expected = first + "\x0c" + second + "\x0c";
    EXPECT_TRUE(printed("server-printer", expected.size()) == expected);

    const Outcome back = run({"getprint", "C:/REMOTE.TXT", "C:/NONE.TXT"});
    ASSERT_EQ(back.status, 0) << requester().dump();
    EXPECT_TRUE(begins(back.line, "getprint 0 0"));
    // A file the remote cannot open prints as its form feed alone.
    EXPECT_EQ(printed("requester-printer", 26), "printed from the remote\r\n\x0c\x0c");
}

// ---- Noise ------------------------------------------------------------------------

// Noise: the spoilt blocks go again, shorter, and after the first one with
// Sync, each byte echoed and checked, so that a flip in any step of a
// block's exchange still ends in step. Every file arrives intact, through
// light noise and, with Sync chosen from the start, through one bit in
// 10^5 (where the first block's 16-bit sum alone would, now and then, pass
// two flips that cancel out).
struct NoiseCase {
    const char* name;
    const char* noise;
    const char* seed;
    int method;                 // both machines' transfer method
    std::vector<size_t> sizes;  // a file each, put in one run
};

void PrintTo(const NoiseCase& c, std::ostream* os) { *os << c.name; }

class TransferNoise : public TransferTest, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(TransferNoise, EveryFileArrivesIntact) {
    const NoiseCase& c = GetParam();
    std::vector<std::string> args = {"put"};
    std::vector<std::string> contents;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
        const std::string name = "F" + std::to_string(i) + ".BIN";
        contents.push_back(test::byte_pattern(c.sizes[i], static_cast<uint32_t>(5 + i)));
        requester_dir_.file(name, contents.back());
        args.insert(args.end(), {"C:/" + name, "C:/" + name});
    }
    start_server(1, c.method, {"--noise", c.noise, "--seed", c.seed});
    const Outcome put = run(args, 1, c.method, 240s);
    ASSERT_EQ(put.status, 0) << requester().dump();
    EXPECT_TRUE(begins(put.line, c.sizes.size() == 1 ? "put 0 " : "put 0 0")) << put.line;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
        EXPECT_TRUE(server_dir_.contents("F" + std::to_string(i) + ".BIN") == contents[i]) << "file " << i;
    }
    const test::CableCounters counters = stop_cable();
    EXPECT_GT(counters.flipped, 0) << "the noise flipped nothing: the test proves nothing";
}

INSTANTIATE_TEST_SUITE_P(E2e, TransferNoise,
                         ::testing::Values(NoiseCase{"light", "5e-6", "3", 1, {60000, 40000}},
                                           NoiseCase{"one_in_1e5_with_sync", "1e-5", "4", 2, {32768}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Noise so heavy that not even the shortest block gets through (one bit in
// a thousand): the file is given up, the operator told, and no incomplete
// copy stays on either machine.
class HeavyNoise : public TransferTest {
protected:
    void SetUp() override {
        requester_dir_.file("LOST.BIN", content_);
        server_dir_.file("LOST.BIN", content_);
        start_server(1, 1, {"--noise", "1e-3", "--seed", "3"});
    }
    const std::string content_ = test::byte_pattern(16384, 8);
};

TEST_F(HeavyNoise, PutGivenUpTellsOperatorAndErasesRemoteCopy) {
    start_requester({"put", "C:/LOST.BIN", "C:/GONE.BIN"});
    ASSERT_TRUE(told_not_received("C:/GONE.BIN", 90s)) << requester().dump() << "\nserver:\n" << server_.dump();
    requester().send(" ");
    const Outcome put = finish_requester();
    EXPECT_TRUE(begins(put.line, "put -1"));
    EXPECT_FALSE(server_dir_.exists("GONE.BIN"));
    EXPECT_TRUE(server_at_main_menu(10s));
}

TEST_F(HeavyNoise, FetchGivenUpTellsOperatorAndRemovesLocalCopy) {
    start_requester({"fetch", "C:/LOST.BIN", "C:/GOT.BIN", "LOST.BIN"});
    ASSERT_TRUE(told_not_received("C:/GOT.BIN", 90s)) << requester().dump() << "\nserver:\n" << server_.dump();
    requester().send(" ");
    finish_requester();
    EXPECT_FALSE(requester_dir_.exists("GOT.BIN"));
    EXPECT_TRUE(server_dir_.contents("LOST.BIN") == content_);
}

// ---- The other machine gone ---------------------------------------------------------

// The serving machine killed in the middle of a block: the requester comes
// back by itself after the time limits and tells its operator.
TEST_F(TransferTest, ServerKilledMidBlockRequesterComesBack) {
    const std::string content = test::byte_pattern(100000, 9);
    requester_dir_.file("BIG.BIN", content);
    start_server();
    start_requester({"put", "C:/BIG.BIN", "C:/BIG.BIN"});
    // The first block accepted, the second on its way.
    ASSERT_TRUE(requester().wait_until([&] { return requester().text(13, 43, 11) == "16384 bytes"; }, 20s))
        << requester().dump();
    ASSERT_TRUE(requester().wait_for_text(15, 25, "Sending Data", 10s)) << requester().dump();
    server_.send_signal(SIGKILL);
    ASSERT_TRUE(told_not_received("C:/BIG.BIN", 90s)) << requester().dump();
    requester().send(" ");
    // Then the batch end, which waits for the other machine without a time
    // limit; the operator leaves through the Esc question.
    requester().send(test::key_bytes(test::Key::kEsc));
    ASSERT_TRUE(requester().wait_for_text_anywhere("Exit Program  (Y/N)", 10s)) << requester().dump();
    requester().send("y");
    ASSERT_TRUE(requester().wait_for_exit(10s)) << requester().dump();
    EXPECT_EQ(requester().exit_status(), 0);
}

// ---- Ending the other program -----------------------------------------------------------

TEST_F(TransferTest, QuitEndsTheOtherProgramWithStatusZero) {
    start_server();
    const Outcome quit = run({"quit"});
    EXPECT_TRUE(begins(quit.line, "quit 0"));
    ASSERT_TRUE(server_.wait_for_exit(10s)) << server_.dump();
    EXPECT_EQ(server_.exit_status(), 0);
    EXPECT_FALSE(server_.alternate_screen());
    EXPECT_TRUE(server_.terminal_in_line_mode());
}

}  // namespace
