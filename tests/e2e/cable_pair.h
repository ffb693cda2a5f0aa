// Two programs on the two ends of the cable, each with its own drive C:,
// their terminals held as they are (for tests that resize or read them
// raw; tests/e2e/two_machines.h drives the menus).
#pragma once

#include <gtest/gtest.h>

#include "e2e/main_menu_check.h"
#include "support/cable_process.h"
#include "support/drive_dir.h"
#include "support/terminal_process.h"

namespace e2e {

class CablePair : public ::testing::Test {
protected:
    // Starts the cable and both programs, until both main menus are drawn.
    ::testing::AssertionResult start() {
        if (cable_.start() != 0) return ::testing::AssertionFailure() << cable_.error_text();
        for (int i = 0; i < 2; ++i) {
            test::TerminalOptions options;
            options.args = {"--com1", i == 0 ? cable_.path_a() : cable_.path_b(), "--drive", "C=" + drive_[i].path()};
            if (term_[i].start(ZANTHIR_BIN, options) != 0) return ::testing::AssertionFailure() << term_[i].error();
        }
        for (test::TerminalProcess& t : term_) {
            if (::testing::AssertionResult shown = wait_for_main_menu(t); !shown) return shown;
        }
        return ::testing::AssertionSuccess();
    }
    test::CableProcess cable_;
    test::DriveDir drive_[2];
    test::TerminalProcess term_[2];
};

}  // namespace e2e
