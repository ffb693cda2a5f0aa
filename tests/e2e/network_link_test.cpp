// Two machines linked over TCP on the loopback address instead of the
// cable: a real zanthir listening (listen:PORT) at its main menu and
// link_requester (the program's own modules as the requesting machine)
// calling it (tcp:HOST:PORT), each on a terminal read through a terminal
// emulator. Files cross with content and date intact; a connection cut in
// the middle of a transfer is a line gone away that both ends get back; and
// a wire trace of the serving machine reads back as the exchange went.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/tcp_relay.h"
#include "support/byte_pattern.h"
#include "support/drive_dir.h"
#include "support/host_files.h"
#include "support/terminal_process.h"

namespace {

using namespace std::chrono_literals;
using test::modification_time;

const std::string kRequester = ZANTHIR_TEST_PROGRAM_DIR "/link_requester";

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class NetworkLink : public ::testing::Test {
protected:
    // The serving zanthir, listening on a port of its own, up to its main
    // menu.
    void start_server(const std::vector<std::string>& extra = {}) {
        server_dir_.file("ZANTHIR.DAT", test::settings_file(1, 1));
        port_ = test::free_loopback_port();
        test::TerminalOptions options;
        options.args = {"--com1", "listen:" + std::to_string(port_), "--drive", "C=" + server_dir_.path(),
                        "--printer", scratch_.host_path("server-printer")};
        options.args.insert(options.args.end(), extra.begin(), extra.end());
        ASSERT_EQ(server_.start(ZANTHIR_BIN, options), 0) << server_.error();
        ASSERT_TRUE(server_at_main_menu()) << server_.dump();
    }

    bool server_at_main_menu(std::chrono::milliseconds timeout = 10s) {
        return server_.wait_until(
            [&] { return server_.text(1, 63, 9) == "Main Menu" && server_.text(22, 50, 21) == "Quit Prog    - Remote"; },
            timeout);
    }

    // link_requester calling the port, with the exchange.
    void start_requester(uint16_t port, const std::vector<std::string>& exchange) {
        test::TerminalOptions options;
        options.args = {"--com1",   "tcp:127.0.0.1:" + std::to_string(port),
                        "--drive",  requester_dir_.path(),
                        "--printer", scratch_.host_path("requester-printer"),
                        "--result", scratch_.host_path("result")};
        options.args.insert(options.args.end(), exchange.begin(), exchange.end());
        std::remove(scratch_.host_path("result").c_str());
        requester_ = std::make_unique<test::TerminalProcess>();
        ASSERT_EQ(requester_->start(kRequester, options), 0) << requester_->error();
    }

    // The requester's result line once it has ended.
    std::string finish_requester(std::chrono::milliseconds timeout = 60s) {
        if (!requester_->wait_for_exit(timeout)) {
            ADD_FAILURE() << "requester still running\n" << requester_->dump() << "\nserver:\n" << server_.dump();
            return "";
        }
        EXPECT_EQ(requester_->exit_status(), 0);
        std::string line = test::read_host_file(scratch_.host_path("result"));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }

    std::string run(uint16_t port, const std::vector<std::string>& exchange) {
        start_requester(port, exchange);
        return finish_requester();
    }

    bool told_not_received(const std::string& path, std::chrono::milliseconds timeout) {
        const int column = (81 - static_cast<int>(path.size())) / 2;
        return requester_->wait_until(
            [&] {
                return requester_->text(11, 20, 39) == "- Error -   File not received correctly" &&
                       requester_->text(13, column, static_cast<int>(path.size())) == path;
            },
            timeout);
    }

    test::DriveDir server_dir_;
    test::DriveDir requester_dir_;
    test::DriveDir scratch_;
    uint16_t port_ = 0;
    test::TerminalProcess server_;
    std::unique_ptr<test::TerminalProcess> requester_;
};

::testing::AssertionResult begins(const std::string& line, const std::string& start) {
    if (line.compare(0, start.size(), start) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "result line: [" << line << "]";
}

TEST_F(NetworkLink, FilesCrossBothWaysWithContentAndDate) {
    const std::string out = test::byte_pattern(100000, 1), back = test::byte_pattern(40000, 2);
    requester_dir_.file("BIG.BIN", out).time("BIG.BIN", 2024, 7, 9, 10, 11, 12);
    server_dir_.file("BACK.BIN", back).time("BACK.BIN", 1999, 12, 31, 23, 59, 58);
    start_server();

    EXPECT_TRUE(begins(run(port_, {"put", "C:/BIG.BIN", "C:/BIG.BIN"}), "put 0 bytes=100000"));
    EXPECT_TRUE(server_dir_.contents("BIG.BIN") == out);
    EXPECT_EQ(modification_time(server_dir_.host_path("BIG.BIN")), modification_time(requester_dir_.host_path("BIG.BIN")));

    // The listening machine waits again for the next caller.
    EXPECT_TRUE(begins(run(port_, {"fetch", "C:/BACK.BIN", "C:/BACK.BIN", "BACK.BIN"}), "fetch 0 bytes=40000"));
    EXPECT_TRUE(requester_dir_.contents("BACK.BIN") == back);
    EXPECT_EQ(modification_time(requester_dir_.host_path("BACK.BIN")), modification_time(server_dir_.host_path("BACK.BIN")));
    EXPECT_TRUE(server_at_main_menu()) << server_.dump();
}

// The connection cut in the middle of the first block, and no way through
// for a while: as with a cable pulled, the requester gives the file up and
// tells its operator. Once the way is open again the requester's line
// connects again by itself and the batch ends normally: the server, whose
// line waited for the next connection, is back at its main menu. The next
// transfer is whole.
TEST_F(NetworkLink, ConnectionCutMidTransferIsALineGoneAwayThatComesBack) {
    const std::string content = test::byte_pattern(100000, 3);
    requester_dir_.file("BIG.BIN", content);
    start_server();
    test::TcpRelay relay;
    ASSERT_EQ(relay.start(port_), 0);
    relay.cut_after(8000);

    start_requester(relay.port(), {"put", "C:/BIG.BIN", "C:/GONE.BIN"});
    ASSERT_TRUE(told_not_received("C:/GONE.BIN", 120s)) << requester_->dump() << "\nserver:\n" << server_.dump();
    EXPECT_TRUE(relay.was_cut());

    relay.let_callers_in();
    ASSERT_TRUE(requester_->wait_until([&] { return relay.connections() == 2; }, 10s)) << "the caller did not connect again";
    requester_->send(" ");
    EXPECT_TRUE(begins(finish_requester(), "put -1"));
    EXPECT_TRUE(server_at_main_menu()) << server_.dump();

    EXPECT_TRUE(begins(run(relay.port(), {"put", "C:/BIG.BIN", "C:/BIG.BIN"}), "put 0 bytes=100000"));
    EXPECT_TRUE(server_dir_.contents("BIG.BIN") == content);
}

// The serving machine's trace of a short exchange: the command speed set,
// the caller's arrival, its quit command in and the answer out, each line
// with its time in milliseconds, and everything written by the time the
// program has ended. (Bytes close together may share a line: the bytes of
// each direction are read back in order, whatever the folding.)
TEST_F(NetworkLink, TraceOfAShortExchangeReadsBackLineByLine) {
    const std::string trace = scratch_.host_path("wire.trace");
    start_server({"--trace", trace});
    EXPECT_TRUE(begins(run(port_, {"quit"}), "quit 0"));
    ASSERT_TRUE(server_.wait_for_exit(10s)) << server_.dump();

    const std::vector<std::string> lines = lines_of(trace);
    ASSERT_GE(lines.size(), 6u) << test::read_host_file(trace);
    EXPECT_EQ(lines[0].rfind("# zanthir wire trace, started ", 0), 0u);
    EXPECT_EQ(lines[1], "# milliseconds, port, out (sent) or in (received), bytes in hex, as text");
    EXPECT_EQ(lines[2].substr(13), " COM1 speed 19200 8N1");
    EXPECT_EQ(lines[3].substr(13, 26), " COM1 connected to 127.0.0");
    std::string in, out;
    double last_ms = 0;
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(line.find('.'), 9u) << line;  // milliseconds, right-aligned to the point
        const double ms = std::stod(line.substr(0, 13));
        EXPECT_GE(ms, last_ms) << line;
        last_ms = ms;
        if (i < 4) continue;
        const std::string direction = line.substr(13, 10);
        ASSERT_TRUE(direction == " COM1 in  " || direction == " COM1 out ") << line;
        (direction == " COM1 in  " ? in : out) += line.substr(23, 48);
    }
    auto squeeze = [](std::string hex) {
        hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
        return hex;
    };
    EXPECT_EQ(squeeze(in), "1B3F49") << test::read_host_file(trace);  // ESC ? I, the quit command
    EXPECT_EQ(squeeze(out), "06") << test::read_host_file(trace);     // its ACK
    EXPECT_EQ(lines.back().substr(73), "ACK") << "a lone control byte by its name";
}

}  // namespace
