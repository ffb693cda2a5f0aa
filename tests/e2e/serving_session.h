// A real zanthir serving at its main menu and link_requester (the program's
// own modules as the requesting machine) asking it for exchanges, each on
// a terminal read through a terminal emulator, each with its own drive C:;
// a scratch directory outside both holds the printer files and the
// requester's result line. ServingOnCable joins the two with the virtual
// cable; a test may join them otherwise (a TCP port) through start_server
// and start_requester.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "e2e/main_menu_check.h"
#include "support/cable_process.h"
#include "support/drive_dir.h"
#include "support/host_files.h"
#include "support/terminal_process.h"

namespace e2e {

using namespace std::chrono_literals;

inline const std::string kRequester = ZANTHIR_TEST_PROGRAM_DIR "/link_requester";

// How a requester run ended.
struct Outcome {
    std::string line;  // the requester's result line
    int status = -1;
};

// A result line begins with the exchange's name and its per-file results.
inline ::testing::AssertionResult begins(const std::string& line, const std::string& start) {
    if (line.compare(0, start.size(), start) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "result line: [" << line << "]";
}

class ServingSession : public ::testing::Test {
protected:
    // The serving zanthir on COM1 `port` (a device or a PORT form) with a
    // settings file of the transfer divisor and method and these options
    // after its own, up to its main menu.
    void start_server(const std::string& port, int divisor = 1, int method = 1,
                      const std::vector<std::string>& extra = {}) {
        server_dir_.file("ZANTHIR.DAT", test::settings_file(divisor, method));
        test::TerminalOptions options;
        options.args = {"--com1", port, "--drive", "C=" + server_dir_.path(), "--printer",
                        scratch_.host_path("server-printer")};
        options.args.insert(options.args.end(), extra.begin(), extra.end());
        ASSERT_EQ(server_.start(ZANTHIR_BIN, options), 0) << server_.error();
        ASSERT_TRUE(server_at_main_menu());
    }

    ::testing::AssertionResult server_at_main_menu(std::chrono::milliseconds timeout = 10s) {
        return wait_for_main_menu(server_, 0, timeout, "the serving machine");
    }

    // Starts link_requester on COM1 `port` with these options (such as
    // --divisor, or --hold) and the exchange, a new process and terminal
    // every time.
    void start_requester(const std::string& port, const std::vector<std::string>& exchange) {
        test::TerminalOptions options;
        options.args = {"--com1",    port,
                        "--drive",   requester_dir_.path(),
                        "--printer", scratch_.host_path("requester-printer"),
                        "--result",  scratch_.host_path("result")};
        options.args.insert(options.args.end(), exchange.begin(), exchange.end());
        std::remove(scratch_.host_path("result").c_str());
        requester_ = std::make_unique<test::TerminalProcess>();
        ASSERT_EQ(requester_->start(kRequester, options), 0) << requester_->error();
    }

    Outcome finish_requester(std::chrono::milliseconds timeout = 60s) {
        Outcome o;
        if (!requester_->wait_for_exit(timeout)) {
            ADD_FAILURE() << "requester still running\n" << requester_->dump() << "\nserver:\n" << server_.dump();
            return o;
        }
        o.status = requester_->exit_status();
        o.line = test::read_host_file(scratch_.host_path("result"));
        if (!o.line.empty() && o.line.back() == '\n') o.line.pop_back();
        return o;
    }

    // The requester shows "File not received correctly" with the path.
    bool told_not_received(const std::string& path, std::chrono::milliseconds timeout) {
        const int column = (81 - static_cast<int>(path.size())) / 2;
        return requester_->wait_until(
            [&] {
                return requester_->text(11, 20, 39) == "- Error -   File not received correctly" &&
                       requester_->text(13, column, static_cast<int>(path.size())) == path &&
                       requester_->text(15, 26, 27) == "Press <Any> Key to Continue";
            },
            timeout);
    }

    test::TerminalProcess& requester() { return *requester_; }

    test::DriveDir server_dir_;
    test::DriveDir requester_dir_;
    test::DriveDir scratch_;
    test::TerminalProcess server_;
    std::unique_ptr<test::TerminalProcess> requester_ = std::make_unique<test::TerminalProcess>();
};

// The two on the two ends of the virtual cable: the server on end A, the
// requester on end B.
class ServingOnCable : public ServingSession {
protected:
    ~ServingOnCable() override { cable_.stop(); }

    // The cable (with options such as noise) and the serving zanthir.
    void start_server(int divisor = 1, int method = 1, const std::vector<std::string>& cable_options = {}) {
        ASSERT_EQ(cable_.start(cable_options), 0) << cable_.error_text();
        ServingSession::start_server(cable_.path_a(), divisor, method);
    }

    // The requester with its transfer divisor and method.
    void start_requester(const std::vector<std::string>& exchange, int divisor = 1, int method = 1) {
        std::vector<std::string> args = {"--divisor", std::to_string(divisor), "--method", std::to_string(method)};
        args.insert(args.end(), exchange.begin(), exchange.end());
        ServingSession::start_requester(cable_.path_b(), args);
    }

    Outcome run(const std::vector<std::string>& exchange, int divisor = 1, int method = 1,
                std::chrono::milliseconds timeout = 60s) {
        start_requester(exchange, divisor, method);
        return finish_requester(timeout);
    }

    // The cable's counters, once it has stopped.
    test::CableCounters stop_cable() {
        cable_.stop();
        return cable_.counters();
    }

    test::CableProcess cable_;
};

}  // namespace e2e
