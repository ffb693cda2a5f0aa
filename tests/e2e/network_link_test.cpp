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

#include "e2e/serving_session.h"
#include "e2e/tcp_relay.h"
#include "support/byte_pattern.h"
#include "support/host_files.h"
#include "support/loopback_port.h"

namespace {

using namespace std::chrono_literals;
using test::modification_time;

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using e2e::begins;

class NetworkLink : public e2e::ServingSession {
protected:
    // The serving zanthir, listening on a port of its own, up to its main
    // menu.
    void start_server(const std::vector<std::string>& extra = {}) {
        port_ = test::free_loopback_port();
        ServingSession::start_server("listen:" + std::to_string(port_), 1, 1, extra);
    }

    // link_requester calling the port, with the exchange.
    void start_requester(uint16_t port, const std::vector<std::string>& exchange) {
        ServingSession::start_requester("tcp:127.0.0.1:" + std::to_string(port), exchange);
    }

    // The requester's result line once it has ended, with status 0.
    std::string result_line(std::chrono::milliseconds timeout = 60s) {
        const e2e::Outcome o = finish_requester(timeout);
        if (o.status >= 0) {
            EXPECT_EQ(o.status, 0);
        }
        return o.line;
    }

    std::string run(uint16_t port, const std::vector<std::string>& exchange) {
        start_requester(port, exchange);
        return result_line();
    }

    uint16_t port_ = 0;
};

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
    EXPECT_TRUE(server_at_main_menu());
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
    EXPECT_TRUE(begins(result_line(), "put -1"));
    EXPECT_TRUE(server_at_main_menu());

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
