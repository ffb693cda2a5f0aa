// Which host device is behind each COM port, said before the screen opens
// when a port cannot be used and shown below View Options; and a small
// terminal that hides the screen takes no keys while the program serves on.
#include <gtest/gtest.h>

#include <string>

#include "e2e/cable_pair.h"
#include "program_session.h"

namespace {

using e2e::ProgramSession;
using test::Key;

class Ports : public ProgramSession {
protected:
    bool view_options() {
        term_.send("o");
        term_.send_key(Key::kEnter);
        if (!term_.wait_for_text(18, 28, "9)  -  Save Options")) return false;
        term_.send("1");
        return term_.wait_for_text(17, 27, "Press <Any> Key to Continue");
    }
};

// COM1 on the cable is named; COM2, whose device is not there, is explained
// on standard error at the start and below View Options, and waited for.
TEST_F(Ports, ViewOptionsNamesTheDeviceBehindEachPort) {
    const std::string absent = "/nonexistent/zanthir-ttyUSB0";
    ASSERT_TRUE(start({"--com2", absent}));
    ASSERT_TRUE(at_main_menu());
    EXPECT_EQ(term_.error_output(), "zanthir: COM2 " + absent + ": not present (waiting for it)\n");
    ASSERT_TRUE(view_options()) << term_.dump();
    const std::string com1 = "COM1 " + cable_.path_a();
    const std::string com2 = "COM2 " + absent + ": not present (waiting for it)";
    ASSERT_TRUE(term_.wait_until([&] { return term_.text(22, 0, static_cast<int>(com2.size())) == com2; }))
        << term_.dump();
    EXPECT_EQ(term_.text(21, 0, static_cast<int>(com1.size())), com1);
    EXPECT_EQ(term_.text(21, static_cast<int>(com1.size()), 1), " ") << "nothing after a usable port's device";
    EXPECT_EQ(term_.row_text(23), std::string(80, ' '));
    term_.send("x");
    ASSERT_TRUE(term_.wait_for_text(18, 28, "9)  -  Save Options")) << term_.dump();
    EXPECT_FALSE(term_.find_text(absent));
    term_.send_key(Key::kEsc);
    ASSERT_TRUE(term_.wait_until([&] { return term_.text(1, 63, 9) == "Main Menu" && attribute(19, 10) == 0x5E; }))
        << term_.dump();
    ASSERT_TRUE(quit_with_esc());
}

// A port another program holds is reported, not shared: the program starts
// on it as an idle line and says why.
TEST_F(Ports, APortHeldByAnotherProgramIsReported) {
    ASSERT_TRUE(cable_.start() == 0) << cable_.error_text();
    test::TerminalProcess holder;
    test::TerminalOptions options;
    options.args = {"--com1", cable_.path_a(), "--drive", "C=" + c_.path()};
    ASSERT_EQ(holder.start(ZANTHIR_BIN, options), 0) << holder.error();
    ASSERT_TRUE(e2e::wait_for_main_menu(holder));

    test::TerminalOptions second;
    second.args = {"--com1", cable_.path_a(), "--drive", "C=" + c_.path()};
    ASSERT_EQ(term_.start(ZANTHIR_BIN, second), 0) << term_.error();
    ASSERT_TRUE(at_main_menu());
    EXPECT_EQ(term_.error_output(), "zanthir: COM1 " + cable_.path_a() + ": in use by another program\n");
    ASSERT_TRUE(view_options()) << term_.dump();
    const std::string line = "COM1 " + cable_.path_a() + ": in use by another program";
    ASSERT_TRUE(term_.wait_until([&] { return term_.text(21, 0, static_cast<int>(line.size())) == line; }))
        << term_.dump();
    term_.send("x");
    ASSERT_TRUE(term_.wait_for_text(18, 28, "9)  -  Save Options")) << term_.dump();
    term_.send_key(Key::kEsc);
    ASSERT_TRUE(term_.wait_until([&] { return term_.text(1, 63, 9) == "Main Menu" && attribute(19, 10) == 0x5E; }))
        << term_.dump();
    ASSERT_TRUE(quit_with_esc());
    holder.send_key(Key::kEsc);
    ASSERT_TRUE(holder.wait_for_text(13, 31, "Exit to DOS   (Y/N)")) << holder.dump();
    holder.send("y");
    ASSERT_TRUE(e2e::ended_with_the_terminal_back(holder));
}

// Two machines on the cable; the second one's terminal gets too small.
class HiddenScreen : public e2e::CablePair {};

// Esc then Y typed behind the notice would quit a program nobody sees: they
// go nowhere. The hidden program still serves the other machine, whose Quit
// Remote then ends it.
TEST_F(HiddenScreen, KeysBehindTheNoticeGoNowhereAndTheServerServes) {
    ASSERT_TRUE(start());
    test::TerminalProcess& local = term_[0];
    test::TerminalProcess& hidden = term_[1];
    hidden.resize(20, 60);
    ASSERT_TRUE(hidden.wait_until([&] { return hidden.find_text("80 x 25") && !hidden.find_text("Main Menu"); }))
        << hidden.dump();
    hidden.send_key(Key::kEsc);
    hidden.send("y");
    hidden.send_key(Key::kEnter);
    hidden.resize(25, 80);
    ASSERT_TRUE(hidden.wait_until([&] {
        return hidden.text(1, 63, 9) == "Main Menu" && hidden.cell(23, 79).cp437 == 0xBC &&
               hidden.cell(4, 44).pc_attribute() == 0x5E;
    })) << hidden.dump();
    EXPECT_FALSE(hidden.find_text("Exit to DOS"));
    EXPECT_TRUE(hidden.running());

    hidden.resize(20, 60);
    ASSERT_TRUE(hidden.wait_until([&] { return hidden.find_text("80 x 25"); })) << hidden.dump();
    local.send_key(Key::kEnd);
    ASSERT_TRUE(local.wait_until([&] { return local.cell(22, 50).pc_attribute() == 0x5E; })) << local.dump();
    local.send_key(Key::kEnter);
    ASSERT_TRUE(local.wait_for_text(13, 27, "Exit Remote Program   (Y/N)")) << local.dump();
    local.send("Y");
    ASSERT_TRUE(hidden.wait_for_exit()) << hidden.dump();
    EXPECT_EQ(hidden.exit_status(), 0);
    ASSERT_TRUE(local.wait_until([&] {
        return !local.find_text("Exit Remote Program") && local.cell(22, 50).pc_attribute() == 0x5E;
    })) << local.dump();
    EXPECT_FALSE(local.find_text("Remote Not Connected"));
}

}  // namespace
