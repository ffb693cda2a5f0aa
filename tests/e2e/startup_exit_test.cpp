// Starting and ending a whole program: the port it takes, what it does with
// a settings file, the no-serial-port screen, the Esc-intercept question
// during a wait on the link, and the terminal it gives back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "program_session.h"

namespace {

using e2e::ProgramSession;
using test::Key;

class StartupExit : public ProgramSession {
protected:
    // From the main menu: the Options menu, up to its last entry.
    bool open_options_menu() {
        term_.send("o");
        term_.send_key(Key::kEnter);
        return term_.wait_for_text(18, 28, "9)  -  Save Options");
    }
    // From the main menu: the View Options screen, waiting for its key.
    bool view_options() {
        if (!open_options_menu()) return false;
        term_.send("1");
        return term_.wait_for_text(17, 27, "Press <Any> Key to Continue");
    }
};

TEST_F(StartupExit, WithoutASerialPortTheOperatorIsToldThenPortOne) {
    ASSERT_TRUE(start({"--com1", "/nonexistent/zanthir-port"}, 0));
    ASSERT_TRUE(term_.wait_for_text(23, 28, "Press any key to continue")) << term_.dump();
    EXPECT_EQ(term_.text(19, 20, 40), "E R R O R   -   NO Serial Port FOUND   -");
    EXPECT_TRUE(term_.running());
    term_.send("q");
    ASSERT_TRUE(at_main_menu());
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 1");
    EXPECT_EQ(attribute(22, 10), 0x0E) << "the key was taken by the screen, not by the menu";

    // Auto Port Select in the Options menu finds no port either: the same
    // screen, then the Options menu again with nothing changed.
    ASSERT_TRUE(open_options_menu()) << term_.dump();
    term_.send("2");
    ASSERT_TRUE(term_.wait_until([&] {
        return term_.text(23, 28, 25) == "Press any key to continue" && !term_.find_text("Options Menu");
    })) << term_.dump();
    EXPECT_EQ(term_.text(19, 20, 40), "E R R O R   -   NO Serial Port FOUND   -");
    term_.send("x");
    ASSERT_TRUE(term_.wait_until([&] {
        return term_.text(18, 28, 19) == "9)  -  Save Options" && !term_.find_text("NO Serial Port");
    })) << term_.dump();
    term_.send_key(Key::kEsc);
    ASSERT_TRUE(term_.wait_until([&] { return term_.text(1, 63, 9) == "Main Menu" && attribute(19, 10) == 0x5E; }))
        << term_.dump();
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 1");
    ASSERT_TRUE(quit_with_esc());
}

TEST_F(StartupExit, ASettingsFileWithValuesOutOfRangeStartsFine) {
    c_.file("ZANTHIR.DAT", std::string("\x07\x00\x63\x00\x03\x00\x05\x00\x09\x00\xFF\x7F", 12));
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 1");
    ASSERT_TRUE(view_options()) << term_.dump();
    EXPECT_EQ(term_.text(11, 31, 13), "Comm Port - 1");
    EXPECT_FALSE(term_.find_text("Unknown"));
    term_.send(" ");
    term_.send_key(Key::kEsc);
    ASSERT_TRUE(term_.wait_for_text(1, 63, "Main Menu")) << term_.dump();
    ASSERT_TRUE(quit_with_esc());
}

// Port 7, divisor 3 and sound 9 take their defaults; the manual port mode,
// the Sync method and the Shadow windows of the same file are used.
TEST_F(StartupExit, ASettingsFileGivesItsGoodFieldsAndDefaultsForTheRest) {
    c_.file("ZANTHIR.DAT", std::string("\x02\x00\x07\x00\x03\x00\x02\x00\x09\x00\x02\x00", 12) +
                               std::string("ZANTHIR Set Up Data\0", 20));
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 1");
    ASSERT_TRUE(view_options()) << term_.dump();
    EXPECT_EQ(term_.text(10, 26, 23), "Port Selection - Manual");
    EXPECT_EQ(term_.text(11, 31, 13), "Comm Port - 1");
    EXPECT_EQ(term_.text(12, 31, 19), "Baud Rate - 115,200");
    EXPECT_EQ(term_.text(13, 25, 27), "Transfer Method - Sync Byte");
    EXPECT_EQ(term_.text(14, 35, 12), "Sound - Beep");
    EXPECT_EQ(term_.text(15, 33, 16), "Windows - Shadow");
    term_.send(" ");
    term_.send_key(Key::kEsc);
    ASSERT_TRUE(term_.wait_for_text(1, 63, "Main Menu")) << term_.dump();
    ASSERT_TRUE(quit_with_esc());
    EXPECT_EQ(far_end_reads(2, 1000), cable_test::Bytes{0x06}) << "the ACK leaves on COM1";
}

TEST_F(StartupExit, ASavedManualPortIsOpenedWhateverPortsExist) {
    c_.file("ZANTHIR.DAT", std::string("\x02\x00\x03\x00\x01\x00\x01\x00\x01\x00\x01\x00", 12) +
                               std::string("ZANTHIR Set Up Data\0", 20));
    // COM1 is a terminal of its own that nobody answers on.
    const int idle_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(idle_master, 0);
    ASSERT_EQ(grantpt(idle_master), 0);
    ASSERT_EQ(unlockpt(idle_master), 0);
    const std::string idle_port = ptsname(idle_master);
    ASSERT_TRUE(start({"--com1", idle_port}, 3));
    ASSERT_TRUE(at_main_menu());
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 3");
    ASSERT_TRUE(quit_with_esc());
    EXPECT_EQ(far_end_reads(2, 1000), cable_test::Bytes{0x06});
    close(idle_master);
}

// A byte that starts no link command (such as the ACK of a machine that
// ends) is dropped while the program idles; the menu goes on as before.
TEST_F(StartupExit, BytesOtherThanEscWhileIdleAreDropped) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    ASSERT_TRUE(far_end_writes({0x06, 0x41, 0x00, 0xFF, 0x0D}));
    term_.send("d");
    ASSERT_TRUE(term_.wait_until([&] { return attribute(14, 10) == 0x5E && attribute(4, 30) == 0x0E; }))
        << term_.dump();
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 1");
    EXPECT_FALSE(term_.find_text("Processing Remote Request"));
    EXPECT_TRUE(far_end_reads(1, 300).empty()) << "nothing is answered";
    ASSERT_TRUE(quit_with_esc());
    EXPECT_EQ(far_end_reads(2, 1000), cable_test::Bytes{0x06});
}

TEST_F(StartupExit, EndingGivesTheTerminalBackInLineMode) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    EXPECT_TRUE(term_.alternate_screen());
    EXPECT_FALSE(term_.terminal_in_line_mode());
    term_.send_key(Key::kEnd);  // Quit Prog - Remote
    term_.send_key(Key::kLeft);  // Quit Prog - Local
    ASSERT_TRUE(term_.wait_until([&] { return attribute(22, 10) == 0x5E; })) << term_.dump();
    term_.send_key(Key::kEnter);
    ASSERT_TRUE(term_.wait_for_text(13, 31, "Exit to DOS   (Y/N)")) << term_.dump();
    term_.send("Y");
    ASSERT_TRUE(e2e::ended_with_the_terminal_back(term_));
    EXPECT_EQ(far_end_reads(2, 1000), cable_test::Bytes{0x06});
}

// The Esc-intercept question during an untimed wait on the link. The one
// such wait of the serving machine is the drive letter of the tree request,
// which the operator at the other machine types: the other machine starts
// the request and, once answered with the current drive, sends nothing
// more, so the program waits behind its busy window. Seeing the answer and
// the screen, the test knows the wait has begun before it types a key.
struct WaitCase {
    const char* name;
    char letter;           // of the request
    uint8_t first_answer;  // the serving machine's answer to it
    const char* finish;    // the bytes that finish the request (Esc: cancelled)
    bool busy_window;      // the screen of the wait
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

const WaitCase kWaits[] = {
    {"drive_letter_behind_the_busy_window", 'b', 'C', "\x1b", true},
};

class InterceptedWait : public ProgramSession, public ::testing::WithParamInterface<WaitCase> {
protected:
    ::testing::AssertionResult start_waiting() {
        c_.file("GONE.TXT", "erased by the other machine");
        if (!start()) return ::testing::AssertionFailure() << "no start";
        if (!at_main_menu()) return ::testing::AssertionFailure() << "no main menu";
        if (!far_end_writes({0x1B, 0x3F, static_cast<uint8_t>(GetParam().letter)})) {
            return ::testing::AssertionFailure() << "cannot write";
        }
        if (far_end_reads(1) != cable_test::Bytes{GetParam().first_answer}) {
            return ::testing::AssertionFailure() << "no first answer";
        }
        if (!shows_the_wait()) return ::testing::AssertionFailure() << "not the wait's screen\n" << term_.dump();
        return ::testing::AssertionSuccess();
    }
    bool shows_the_wait() {
        return term_.wait_until([&] {
            if (GetParam().busy_window) return term_.text(13, 28, 25) == "Processing Remote Request";
            return term_.text(22, 50, 21) == "Quit Prog    - Remote" && attribute(4, 30) == 0x5E &&
                   !term_.find_text("Press Intercepted");
        });
    }
    ::testing::AssertionResult asked() {
        term_.send_key(Key::kEsc);
        if (!term_.wait_until([&] {
                return term_.text(12, 25, 30) == "<Escape Key> Press Intercepted" &&
                       term_.text(14, 30, 20) == "Exit Program  (Y/N) ";
            })) {
            return ::testing::AssertionFailure() << "no question\n" << term_.dump();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_P(InterceptedWait, NGoesBackToTheSameWaitWithItsScreen) {
    const WaitCase& c = GetParam();
    ASSERT_TRUE(start_waiting());
    term_.send("d");  // taken by the wait and lost
    ASSERT_TRUE(asked());
    term_.send("q");  // ignored by the question, as Enter and Esc are
    term_.send_key(Key::kEnter);
    term_.send_key(Key::kEsc);
    term_.send("n");
    ASSERT_TRUE(term_.wait_until([&] { return !term_.find_text("Press Intercepted"); })) << term_.dump();
    ASSERT_TRUE(shows_the_wait()) << "the screen is back as it was\n" << term_.dump();
    EXPECT_TRUE(far_end_reads(1, 300).empty()) << "nothing sent while asking";

    // Still in the same wait: the requester's answer finishes the request.
    const std::string finish = c.finish;
    ASSERT_TRUE(far_end_writes(cable_test::Bytes(finish.begin(), finish.end())));
    ASSERT_TRUE(term_.wait_until([&] { return !term_.find_text("Processing Remote Request"); })) << term_.dump();
    ASSERT_TRUE(at_main_menu());
    EXPECT_TRUE(far_end_reads(1, 300).empty()) << "a cancelled tree request is not answered";
    EXPECT_EQ(attribute(4, 30), 0x5E) << "no key typed during the wait reached the menu";
    EXPECT_EQ(attribute(14, 10), 0x0E);
    EXPECT_EQ(attribute(22, 10), 0x0E);
    ASSERT_TRUE(quit_with_esc());
}

TEST_P(InterceptedWait, YesEndsTheProgram) {
    ASSERT_TRUE(start_waiting());
    ASSERT_TRUE(asked());
    term_.send("Y");
    ASSERT_TRUE(e2e::ended_with_the_terminal_back(term_));
    EXPECT_EQ(far_end_reads(2, 1000), cable_test::Bytes{0x06});
    EXPECT_TRUE(c_.exists("GONE.TXT")) << "nothing on the disk was touched";
}

INSTANTIATE_TEST_SUITE_P(Waits, InterceptedWait, ::testing::ValuesIn(kWaits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
