// Starting and ending a whole program: the port it takes, what it does with
// a settings file, the no-serial-port screen, the Esc-intercept question
// during a wait on the link, and the terminal it gives back.
#include <gtest/gtest.h>

#include <string>

#include "program_session.h"

namespace {

using e2e::ProgramSession;
using test::Key;

class StartupExit : public ProgramSession {};

TEST_F(StartupExit, WithoutASerialPortTheOperatorIsToldThenPortOne) {
    ASSERT_TRUE(start({"--com1", "/nonexistent/zanthir-port"}, 0));
    ASSERT_TRUE(term_.wait_for_text(23, 28, "Press any key to continue")) << term_.dump();
    EXPECT_EQ(term_.text(19, 20, 40), "E R R O R   -   NO Serial Port FOUND   -");
    EXPECT_TRUE(term_.running());
    term_.send("q");
    ASSERT_TRUE(at_main_menu());
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 1");
    EXPECT_EQ(attribute(22, 10), 0x0E) << "the key was taken by the screen, not by the menu";
    ASSERT_TRUE(quit_with_esc());
}

TEST_F(StartupExit, ASettingsFileWithValuesOutOfRangeStartsFine) {
    c_.file("ZANTHIR.DAT", std::string("\x07\x00\x63\x00\x03\x00\x05\x00\x09\x00\xFF\x7F", 12));
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 1");
    term_.send("o");
    term_.send_key(Key::kEnter);
    ASSERT_TRUE(term_.wait_for_text(18, 28, "9)  -  Save Options")) << term_.dump();
    term_.send("1");
    ASSERT_TRUE(term_.wait_for_text(17, 27, "Press <Any> Key to Continue")) << term_.dump();
    EXPECT_EQ(term_.text(11, 31, 13), "Comm Port - 1");
    EXPECT_FALSE(term_.find_text("Unknown"));
    term_.send(" ");
    term_.send_key(Key::kEsc);
    ASSERT_TRUE(term_.wait_for_text(1, 63, "Main Menu")) << term_.dump();
    ASSERT_TRUE(quit_with_esc());
}

TEST_F(StartupExit, ASavedManualPortIsOpenedWhateverPortsExist) {
    c_.file("ZANTHIR.DAT", std::string("\x02\x00\x03\x00\x01\x00\x01\x00\x01\x00\x01\x00", 12) +
                               std::string("ZANTHIR Set Up Data\0", 20));
    ASSERT_TRUE(start({"--com1", "/dev/null"}, 3));
    ASSERT_TRUE(at_main_menu());
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 3");
    ASSERT_TRUE(quit_with_esc());
    EXPECT_EQ(far_end_reads(2, 1000), cable_test::Bytes{0x06});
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
    ASSERT_TRUE(term_.wait_for_exit()) << term_.dump();
    EXPECT_EQ(term_.exit_status(), 0);
    EXPECT_FALSE(term_.alternate_screen());
    EXPECT_TRUE(term_.cursor_visible());
    EXPECT_TRUE(term_.terminal_in_line_mode());
    EXPECT_EQ(far_end_reads(2, 1000), cable_test::Bytes{0x06});
}

// The Esc-intercept question during an untimed wait on the link: the other
// machine sent only the ESC that starts a link command, so the request
// server waits for the rest of it.
TEST_F(StartupExit, EscDuringAWaitOnTheLinkAsksAndNGoesBackToTheWait) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    ASSERT_TRUE(far_end_writes({0x1B}));
    term_.send("x");  // taken by the wait and lost
    term_.send_key(Key::kEsc);
    ASSERT_TRUE(term_.wait_for_text(14, 30, "Exit Program  (Y/N) ")) << term_.dump();
    EXPECT_EQ(term_.text(12, 25, 30), "<Escape Key> Press Intercepted");
    term_.send("q");
    term_.send_key(Key::kEnter);
    term_.send("n");
    ASSERT_TRUE(term_.wait_until([&] { return !term_.find_text("Press Intercepted"); })) << term_.dump();
    ASSERT_TRUE(at_main_menu()) << "the screen is back as it was";
    // Still in the same wait: the rest of a batch-begin command is served.
    ASSERT_TRUE(far_end_writes({0x3F, 0x41}));
    ASSERT_TRUE(term_.wait_for_text(13, 28, "Processing Remote Request")) << term_.dump();
    EXPECT_EQ(far_end_reads(1), cable_test::Bytes{0x06});
    ASSERT_TRUE(far_end_writes({0x1B, 0x3F, 0x42}));
    EXPECT_EQ(far_end_reads(1), cable_test::Bytes{0x06});
    ASSERT_TRUE(term_.wait_until([&] { return !term_.find_text("Processing Remote Request"); })) << term_.dump();
    EXPECT_EQ(attribute(4, 30), 0x5E) << "the keys typed during the wait never reached the menu";
    ASSERT_TRUE(quit_with_esc());
}

TEST_F(StartupExit, EscDuringAWaitOnTheLinkThenYesEndsTheProgram) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    ASSERT_TRUE(far_end_writes({0x1B}));
    term_.send_key(Key::kEsc);
    ASSERT_TRUE(term_.wait_for_text(14, 30, "Exit Program  (Y/N) ")) << term_.dump();
    term_.send("Y");
    ASSERT_TRUE(term_.wait_for_exit()) << term_.dump();
    EXPECT_EQ(term_.exit_status(), 0);
    EXPECT_EQ(far_end_reads(2, 1000), cable_test::Bytes{0x06});
    EXPECT_FALSE(term_.alternate_screen());
    EXPECT_TRUE(term_.terminal_in_line_mode());
}

}  // namespace
