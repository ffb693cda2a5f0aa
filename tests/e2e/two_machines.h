// Two zanthir processes joined by the virtual cable, each on its own
// terminal read through a terminal emulator, each with its own drive C: (a
// temporary directory) and its own printer file: the whole system as two
// operators see it.
//
//   class CopyTest : public e2e::TwoMachineSession {};
//   TEST_F(CopyTest, Something) {
//       remote_.drive.file("DOS/A.TXT", "hello");
//       ASSERT_TRUE(start());                 // both main menus drawn
//       ASSERT_TRUE(local_.choose_item(10));  // Directory - Remote
//       ASSERT_TRUE(local_.wait_for_text(0, 20, "...")) << dumps();
//       local_.key(test::Key::kEsc);
//       ASSERT_TRUE(local_.at_main_menu());
//   }
//
// local_ is on cable end A, remote_ on end B; the names only say which
// machine a test usually works from: either one can run commands. Both are
// killed (if still running) when the test ends, terminals before the cable;
// quit() ends one cleanly through Esc and "Y".
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/main_menu_check.h"
#include "support/cable_process.h"
#include "support/drive_dir.h"
#include "support/terminal_process.h"

namespace e2e {

// One machine: its drive, its printer file, its program on a terminal.
struct Machine {
    explicit Machine(const char* name) : name(name) {}

    const char* name;
    test::DriveDir drive;    // its drive C:
    test::DriveDir scratch;  // outside the drive: the printer file, the state directory
    test::TerminalProcess term;

    std::string printer_path() const { return scratch.host_path("printer.prn"); }
    // The program's state directory (its kept parts of cut copies), its
    // own rather than the user's.
    std::string state_path() const { return scratch.host_path("state"); }
    std::string kept_path() const { return state_path() + "/zanthir/kept"; }
    // What the machine has printed so far ("" before anything).
    std::string printed() const {
        std::ifstream in(printer_path(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // ---- Keys -----------------------------------------------------------
    void key(test::Key k) { term.send_key(k); }
    void type(const std::string& text) { term.send(text); }

    // ---- The screen -----------------------------------------------------
    std::string text(int row, int column, int length) const { return term.text(row, column, length); }
    std::string row_text(int row) const { return term.row_text(row); }
    int attribute(int row, int column) const { return term.cell(row, column).pc_attribute(); }
    bool find_text(const std::string& t) const { return term.find_text(t); }
    bool wait_for_text(int row, int column, const std::string& t,
                       std::chrono::milliseconds timeout = test::TerminalProcess::kDefaultTimeout) {
        return term.wait_for_text(row, column, t, timeout);
    }
    bool wait_for_text_anywhere(const std::string& t,
                                std::chrono::milliseconds timeout = test::TerminalProcess::kDefaultTimeout) {
        return term.wait_for_text_anywhere(t, timeout);
    }
    bool wait_until(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = test::TerminalProcess::kDefaultTimeout) {
        return term.wait_until(condition, timeout);
    }
    std::string dump() const { return std::string("---- ") + name + " ----\n" + term.dump(); }

    // True while the bar (colour or reverse) stands on the cell.
    bool bar_at(int row, int column) const { return e2e::bar_at(term, row, column); }

    // The main menu drawn to its end, with no window over it; the bar on
    // item (when item > 0) too.
    ::testing::AssertionResult at_main_menu(int item = 0,
                                            std::chrono::milliseconds timeout = test::TerminalProcess::kDefaultTimeout) {
        return wait_for_main_menu(term, item, timeout, name);
    }

    // From the main menu: brings the bar to the item with its hot key and
    // arrows, waits for it there, and presses Enter.
    ::testing::AssertionResult choose_item(int item) {
        if (item < 1 || item > 21) return ::testing::AssertionFailure() << "no item " << item;
        for (const char* k = kMenuItemPlaces[item].keys; *k; ++k) {
            if (*k == 'r') key(test::Key::kRight);
            else if (*k == 'd') key(test::Key::kDown);
            else type(std::string(1, *k));
        }
        if (::testing::AssertionResult there = at_main_menu(item); !there) return there;
        key(test::Key::kEnter);
        return ::testing::AssertionSuccess();
    }

    // Esc and "Y" at "Exit to DOS   (Y/N)": the program ends with status 0.
    ::testing::AssertionResult quit() {
        key(test::Key::kEsc);
        if (!term.wait_for_text(13, 31, "Exit to DOS   (Y/N)")) {
            return ::testing::AssertionFailure() << "no exit question on " << name << "\n" << dump();
        }
        type("y");
        if (!term.wait_for_exit()) return ::testing::AssertionFailure() << name << " still running\n" << dump();
        if (term.exit_status() != 0) return ::testing::AssertionFailure() << name << " status " << term.exit_status();
        return ::testing::AssertionSuccess();
    }
};

class TwoMachineSession : public ::testing::Test {
protected:
    // Starts the cable (with its own options, such as --noise and --seed)
    // and both programs (with these options after their own --com1, --drive
    // and --printer), and waits for both main menus.
    ::testing::AssertionResult start(const std::vector<std::string>& local_options = {},
                                     const std::vector<std::string>& remote_options = {},
                                     const std::vector<std::string>& cable_options = {}) {
        if (cable_.start(cable_options) != 0) return ::testing::AssertionFailure() << cable_.error_text();
        if (::testing::AssertionResult r = launch(local_, cable_.path_a(), local_options); !r) return r;
        if (::testing::AssertionResult r = launch(remote_, cable_.path_b(), remote_options); !r) return r;
        if (::testing::AssertionResult r = local_.at_main_menu(1); !r) return r;
        return remote_.at_main_menu(1);
    }

    // Both screens, for failure messages.
    std::string dumps() const { return local_.dump() + "\n" + remote_.dump(); }

    // Declared first so that it is stopped last, after both programs.
    test::CableProcess cable_;
    Machine local_{"local"};
    Machine remote_{"remote"};

private:
    static ::testing::AssertionResult launch(Machine& m, const std::string& cable_end,
                                             const std::vector<std::string>& extra) {
        test::TerminalOptions options;
        options.args = {"--com1", cable_end, "--drive", "C=" + m.drive.path(), "--printer", m.printer_path()};
        options.args.insert(options.args.end(), extra.begin(), extra.end());
        options.env = {"XDG_STATE_HOME=" + m.state_path()};
        if (m.term.start(ZANTHIR_BIN, options) != 0) {
            return ::testing::AssertionFailure() << m.name << ": " << m.term.error();
        }
        return ::testing::AssertionSuccess();
    }
};

}  // namespace e2e
