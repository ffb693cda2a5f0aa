// One zanthir process for whole-program tests: on a terminal read through a
// terminal emulator, its COM1 on one end of a virtual cable whose other end
// the test holds as a plain raw port at command speed, and its drive C: a
// temporary directory.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cable/cable_ends.h"
#include "e2e/main_menu_check.h"
#include "support/cable_process.h"
#include "support/drive_dir.h"
#include "support/terminal_process.h"

namespace e2e {

constexpr uint32_t kCommandSpeed = 19200;

// The process ends with status 0 and gives the terminal back as a shell
// expects it: its own screen, a visible cursor, line mode.
inline ::testing::AssertionResult ended_with_the_terminal_back(test::TerminalProcess& term) {
    if (!term.wait_for_exit()) return ::testing::AssertionFailure() << "still running\n" << term.dump();
    if (term.exit_status() != 0) return ::testing::AssertionFailure() << "status " << term.exit_status();
    if (term.alternate_screen()) return ::testing::AssertionFailure() << "still on the program's screen";
    if (!term.cursor_visible()) return ::testing::AssertionFailure() << "no cursor";
    if (!term.terminal_in_line_mode()) return ::testing::AssertionFailure() << "not in line mode";
    return ::testing::AssertionSuccess();
}

class ProgramSession : public ::testing::Test {
protected:
    ~ProgramSession() override {
        if (far_end_ >= 0) close(far_end_);
    }

    // Starts the cable and the program with these options after its --comN
    // (the cable on COM cable_port; 0 for no cable) and --drive, on a
    // terminal of the given type ("" for the default); false, with the
    // reason, on failure.
    ::testing::AssertionResult start(const std::vector<std::string>& options = {}, int cable_port = 1,
                                     const std::string& terminal_type = "") {
        std::vector<std::string> args;
        if (cable_port != 0) {
            if (cable_.start() != 0) return ::testing::AssertionFailure() << cable_.error_text();
            far_end_ = cable_test::open_end(cable_.path_b(), kCommandSpeed, true);
            if (far_end_ < 0) return ::testing::AssertionFailure() << "cannot open " << cable_.path_b();
            args = {"--com" + std::to_string(cable_port), cable_.path_a()};
        }
        args.push_back("--drive");
        args.push_back("C=" + c_.path());
        args.insert(args.end(), options.begin(), options.end());
        test::TerminalOptions terminal;
        terminal.args = args;
        if (!terminal_type.empty()) terminal.term = terminal_type;
        if (term_.start(ZANTHIR_BIN, terminal) != 0) return ::testing::AssertionFailure() << term_.error();
        return ::testing::AssertionSuccess();
    }

    // Until the main screen is drawn to its end, the bar on item 1.
    ::testing::AssertionResult at_main_menu() { return wait_for_main_menu(term_, 1); }

    // The bytes the program sent on the cable, reading until count came or
    // the line stayed quiet for quiet_ms.
    cable_test::Bytes far_end_reads(size_t count, int quiet_ms = 3000) {
        return cable_test::read_bytes(far_end_, count, quiet_ms);
    }
    bool far_end_writes(const cable_test::Bytes& data) { return cable_test::write_all(far_end_, data); }

    // Esc at the main menu, until "Exit to DOS   (Y/N)" asks.
    ::testing::AssertionResult exit_question() {
        term_.send_key(test::Key::kEsc);
        if (term_.wait_for_text(13, 31, "Exit to DOS   (Y/N)")) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no exit question\n" << term_.dump();
    }

    // Esc, then "Y" at "Exit to DOS   (Y/N)": the program must end with
    // status 0.
    ::testing::AssertionResult quit_with_esc() {
        if (::testing::AssertionResult asked = exit_question(); !asked) return asked;
        term_.send("y");
        if (!term_.wait_for_exit()) return ::testing::AssertionFailure() << "still running\n" << term_.dump();
        if (term_.exit_status() != 0) return ::testing::AssertionFailure() << "status " << term_.exit_status();
        return ::testing::AssertionSuccess();
    }

    // The settings file as hex bytes, or "none".
    std::string settings_file() const {
        if (!c_.exists("ZANTHIR.DAT")) return "none";
        const std::string data = c_.contents("ZANTHIR.DAT");
        std::string out;
        char hex[4];
        for (unsigned char b : data) {
            std::snprintf(hex, sizeof hex, "%02X ", b);
            out += hex;
        }
        if (!out.empty()) out.pop_back();
        return out;
    }

    // The PC attribute a cell looks like.
    int attribute(int row, int column) const { return term_.cell(row, column).pc_attribute(); }

    test::DriveDir c_;
    test::CableProcess cable_;
    test::TerminalProcess term_;
    int far_end_ = -1;
};

}  // namespace e2e
