// One zanthir process for whole-program tests: on a terminal read through a
// terminal emulator, its COM1 on one end of a virtual cable whose other end
// the test holds as a plain raw port at command speed, and its drive C: a
// temporary directory.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cable/cable_ends.h"
#include "support/cable_process.h"
#include "support/drive_dir.h"
#include "support/terminal_process.h"

namespace e2e {

constexpr uint32_t kCommandSpeed = 19200;

class ProgramSession : public ::testing::Test {
protected:
    ~ProgramSession() override {
        if (far_end_ >= 0) close(far_end_);
    }

    // Starts the cable and the program with these options after its
    // --com1 and --drive; false (with the reason recorded) on failure.
    ::testing::AssertionResult start(const std::vector<std::string>& options = {}, bool with_cable = true) {
        std::vector<std::string> args;
        if (with_cable) {
            if (cable_.start() != 0) return ::testing::AssertionFailure() << cable_.error_text();
            far_end_ = cable_test::open_end(cable_.path_b(), kCommandSpeed, true);
            if (far_end_ < 0) return ::testing::AssertionFailure() << "cannot open " << cable_.path_b();
            args = {"--com1", cable_.path_a()};
        }
        args.push_back("--drive");
        args.push_back("C=" + c_.path());
        args.insert(args.end(), options.begin(), options.end());
        test::TerminalOptions terminal;
        terminal.args = args;
        if (term_.start(ZANTHIR_BIN, terminal) != 0) return ::testing::AssertionFailure() << term_.error();
        return ::testing::AssertionSuccess();
    }

    // Until the main screen is drawn to its end: the bar on item 1 is drawn
    // last; a frame may be read half way, so the last cells in the
    // terminal's row order are waited for too.
    ::testing::AssertionResult at_main_menu() {
        const bool drawn = term_.wait_until([&] {
            const test::ScreenCell bar = term_.cell(4, 44);
            return term_.text(1, 63, 9) == "Main Menu" && term_.text(22, 50, 21) == "Quit Prog    - Remote" &&
                   term_.cell(23, 79).cp437 == 0xBC && (bar.pc_attribute() == 0x5E || bar.reverse);
        });
        if (drawn) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no main menu\n" << term_.dump();
    }

    // The bytes the program sent on the cable, reading until count came or
    // the line stayed quiet for quiet_ms.
    cable_test::Bytes far_end_reads(size_t count, int quiet_ms = 3000) {
        return cable_test::read_bytes(far_end_, count, quiet_ms);
    }
    bool far_end_writes(const cable_test::Bytes& data) { return cable_test::write_all(far_end_, data); }

    // The PC attribute a cell looks like.
    int attribute(int row, int column) const { return term_.cell(row, column).pc_attribute(); }

    test::DriveDir c_;
    test::CableProcess cable_;
    test::TerminalProcess term_;
    int far_end_ = -1;
};

}  // namespace e2e
