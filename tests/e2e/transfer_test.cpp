// File exchanges end to end: a real zanthir serving at its main menu on one
// end of the virtual cable, and link_requester (the program's own modules
// as the requesting machine) on the other, each on a terminal read through
// a terminal emulator. Files, dates, printer output, the cable's counters
// and both screens are checked.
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

#include "support/cable_process.h"
#include "support/byte_pattern.h"
#include "support/drive_dir.h"
#include "support/host_files.h"
#include "support/terminal_process.h"

namespace {

using namespace std::chrono_literals;
using test::modification_time;
using test::settings_file;

const std::string kRequester = ZANTHIR_TEST_PROGRAM_DIR "/link_requester";

struct Outcome {
    std::string line;  // the requester's result line
    int status = -1;
};

class TransferTest : public ::testing::Test {
protected:
    ~TransferTest() override { cable_.stop(); }

    // The cable (with options such as noise) and the serving zanthir with
    // its settings file, up to its main menu.
    void start_server(int divisor = 1, int method = 1, const std::vector<std::string>& cable_options = {}) {
        server_dir_.file("ZANTHIR.DAT", settings_file(divisor, method));
        ASSERT_EQ(cable_.start(cable_options), 0) << cable_.error_text();
        test::TerminalOptions options;
        options.args = {"--com1", cable_.path_a(), "--drive", "C=" + server_dir_.path(), "--printer",
                        scratch_.host_path("server-printer")};
        ASSERT_EQ(server_.start(ZANTHIR_BIN, options), 0) << server_.error();
        ASSERT_TRUE(server_at_main_menu()) << server_.dump();
    }

    bool server_at_main_menu(std::chrono::milliseconds timeout = 10s) {
        return server_.wait_until(
            [&] { return server_.text(1, 63, 9) == "Main Menu" && server_.text(22, 50, 21) == "Quit Prog    - Remote"; },
            timeout);
    }

    // Starts link_requester on the other end with the exchange.
    void start_requester(const std::vector<std::string>& exchange, int divisor = 1, int method = 1) {
        test::TerminalOptions options;
        options.args = {"--com1",    cable_.path_b(),           "--drive",  requester_dir_.path(),
                        "--printer", scratch_.host_path("requester-printer"), "--result", scratch_.host_path("result"),
                        "--divisor", std::to_string(divisor),   "--method", std::to_string(method)};
        options.args.insert(options.args.end(), exchange.begin(), exchange.end());
        std::remove(scratch_.host_path("result").c_str());
        requester_process_ = std::make_unique<test::TerminalProcess>();
        ASSERT_EQ(requester().start(kRequester, options), 0) << requester().error();
    }

    Outcome finish_requester(std::chrono::milliseconds timeout = 60s) {
        Outcome o;
        if (!requester().wait_for_exit(timeout)) {
            ADD_FAILURE() << "requester still running\n" << requester().dump() << "\nserver:\n" << server_.dump();
            return o;
        }
        o.status = requester().exit_status();
        o.line = test::read_host_file(scratch_.host_path("result"));
        if (!o.line.empty() && o.line.back() == '\n') o.line.pop_back();
        return o;
    }

    Outcome run(const std::vector<std::string>& exchange, int divisor = 1, int method = 1,
                std::chrono::milliseconds timeout = 60s) {
        start_requester(exchange, divisor, method);
        return finish_requester(timeout);
    }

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

    // The requester shows "File not received correctly" with the path.
    bool told_not_received(const std::string& path, std::chrono::milliseconds timeout) {
        const int column = (81 - static_cast<int>(path.size())) / 2;
        return requester().wait_until(
            [&] {
                return requester().text(11, 20, 39) == "- Error -   File not received correctly" &&
                       requester().text(13, column, static_cast<int>(path.size())) == path &&
                       requester().text(15, 26, 27) == "Press <Any> Key to Continue";
            },
            timeout);
    }

    // The cable's counters, once it has stopped.
    test::CableCounters stop_cable() {
        cable_.stop();
        return cable_.counters();
    }

    // Printed bytes reach the printer file as they are printed; the printer
    // writes them within its job.
    std::string printed(const std::string& name, size_t size) {
        const std::string path = scratch_.host_path(name);
        server_.wait_until([&] { return test::read_host_file(path).size() >= size; }, 10s);
        return test::read_host_file(path);
    }

    test::DriveDir server_dir_;
    test::DriveDir requester_dir_;
    test::DriveDir scratch_;
    test::CableProcess cable_;
    test::TerminalProcess server_;
    // A new process (and terminal) for every exchange.
    std::unique_ptr<test::TerminalProcess> requester_process_ = std::make_unique<test::TerminalProcess>();
    test::TerminalProcess& requester() { return *requester_process_; }
};

// A result line begins with the exchange's name and its per-file results.
::testing::AssertionResult begins(const std::string& line, const std::string& start) {
    if (line.compare(0, start.size(), start) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "result line: [" << line << "]";
}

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
    EXPECT_TRUE(server_at_main_menu(2s)) << server_.dump();

    const Outcome fetched =
        run_showing({"fetch", "c:/in/big.bin", "C:/BACK.BIN", "BIG.BIN"}, 13, 25, "Loc. has recd.    100000 bytes");
    ASSERT_EQ(fetched.status, 0) << requester().dump();
    EXPECT_TRUE(begins(fetched.line, "fetch 0"));
    EXPECT_TRUE(requester_dir_.contents("BACK.BIN") == content);
    EXPECT_EQ(modification_time(requester_dir_.host_path("BACK.BIN")),
              modification_time(server_dir_.host_path("IN/BIG.BIN")));
    EXPECT_TRUE(server_at_main_menu(2s)) << server_.dump();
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

// Light noise: the bits it flips are caught by the checksums and the blocks
// sent again; every file arrives intact.
TEST_F(TransferTest, LightNoiseIsSurvivedThroughResends) {
    const std::string one = test::byte_pattern(60000, 5), two = test::byte_pattern(40000, 6);
    requester_dir_.file("ONE.BIN", one).file("TWO.BIN", two);
    start_server(1, 1, {"--noise", "5e-6", "--seed", "3"});
    const Outcome put = run({"put", "C:/ONE.BIN", "C:/ONE.BIN", "C:/TWO.BIN", "C:/TWO.BIN"}, 1, 1, 240s);
    ASSERT_EQ(put.status, 0) << requester().dump();
    EXPECT_TRUE(begins(put.line, "put 0 0"));
    EXPECT_TRUE(server_dir_.contents("ONE.BIN") == one);
    EXPECT_TRUE(server_dir_.contents("TWO.BIN") == two);
    const test::CableCounters counters = stop_cable();
    EXPECT_GT(counters.flipped, 0) << "the noise flipped nothing: the test proves nothing";
}

// One bit in a million: about one 16,384-byte block in seven is hit. The
// blocks shorten after each rejection and a 1 MiB file arrives intact.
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
    EXPECT_TRUE(server_at_main_menu(10s)) << server_.dump();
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
