// The Options menu of a running program: choosing a port by hand, saving the
// options to the settings file, and the defaults that leave the file alone.
#include <gtest/gtest.h>

#include <string>

#include "program_session.h"
#include "support/option_screen_texts.h"

namespace {

using e2e::ProgramSession;
using option_screens::Line;
using test::Key;

const std::string kSettingsText = "5A 41 4E 54 48 49 52 20 53 65 74 20 55 70 20 44 61 74 61 00";

class OptionsMenu : public ProgramSession {
protected:
    ::testing::AssertionResult open_options() {
        term_.send("o");
        if (!term_.wait_until([&] { return attribute(19, 10) == 0x5E; })) {
            return ::testing::AssertionFailure() << "bar not on Options\n" << term_.dump();
        }
        term_.send_key(Key::kEnter);
        return shows(18, 28, "9)  -  Save Options");
    }
    ::testing::AssertionResult shows(int row, int column, const std::string& text) {
        if (term_.wait_for_text(row, column, text)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no \"" << text << "\"\n" << term_.dump();
    }
    // Until every line stands on the screen at once (a screen may be read
    // half drawn), and those of the screen before are gone.
    ::testing::AssertionResult shows_all(const std::vector<Line>& lines, const std::string& gone = "") {
        const bool seen = term_.wait_until([&] {
            for (const Line& l : lines) {
                if (term_.text(l.row, l.column, static_cast<int>(l.text.size())) != l.text) return false;
            }
            return gone.empty() || !term_.find_text(gone);
        });
        if (seen) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not all of \"" << lines.front().text << "\" ...\n" << term_.dump();
    }
};

TEST_F(OptionsMenu, ManualPortThenSaveWritesTheFileAndTheCaptionFollows) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    ASSERT_TRUE(open_options());
    EXPECT_EQ(term_.text(7, 34, 12), "Options Menu");
    EXPECT_EQ(term_.text(10, 28, 19), "1)  -  View Options");

    term_.send("3");
    // Each screen is waited for by the text it draws last.
    ASSERT_TRUE(shows(16, 29, "4)  -      Comm Port 4"));
    EXPECT_EQ(term_.text(8, 27, 27), "C O M M   P O R T   M E N U");
    EXPECT_EQ(term_.text(10, 29, 23), "Currently - Comm Port 1");
    term_.send("7");  // not listed: the screen stays
    term_.send("2");
    ASSERT_TRUE(shows(17, 27, "Press <Any> Key to Continue"));
    EXPECT_EQ(term_.text(8, 30, 22), "Comm Port Selected - 2");
    EXPECT_EQ(term_.text(10, 12, 55), "NOTE - No error checking is performed on the Comm Port.");
    term_.send(" ");
    ASSERT_TRUE(shows(18, 28, "9)  -  Save Options"));
    ASSERT_TRUE(term_.wait_until([&] { return !term_.find_text("Comm Port Selected"); })) << term_.dump();

    term_.send("9");
    ASSERT_TRUE(shows(13, 29, "Save Options - (Y/N) ?"));
    EXPECT_EQ(settings_file(), "none") << "nothing is written before the answer";
    term_.send("y");
    ASSERT_TRUE(term_.wait_until([&] { return !term_.find_text("Save Options - (Y/N)"); })) << term_.dump();
    ASSERT_TRUE(shows(18, 28, "9)  -  Save Options"));
    EXPECT_EQ(settings_file(), "02 00 02 00 01 00 01 00 01 00 01 00 " + kSettingsText);

    term_.send_key(Key::kEsc);
    ASSERT_TRUE(shows(1, 7, "Comm Port 2")) << "the caption shows the port now in use";
    ASSERT_TRUE(term_.wait_until([&] { return attribute(19, 10) == 0x5E; })) << "bar still on Options\n"
                                                                              << term_.dump();
    ASSERT_TRUE(quit_with_esc());
}

// Every choosing entry in turn, each given first a key its screen does not
// list (a key taken would show another note or close the screen, and the
// walk would not find what it waits for next); View Options then shows all
// the choices, and Save writes them.
struct WalkStep {
    const char* entry;
    std::vector<Line> screen;  // the entry's screen
    const char* ignored;
    const char* choice;
    std::vector<Line> note;    // empty where the choice closes the screen at once
};

TEST_F(OptionsMenu, EveryEntryEndToEndWithTheKeysItIgnores) {
    ASSERT_TRUE(start({}, 3));  // the machine has COM3 only
    ASSERT_TRUE(at_main_menu());
    ASSERT_TRUE(open_options());
    namespace os = option_screens;
    const WalkStep steps[] = {
        {"3", os::port_screen(3), "5", "1", os::manual_note(1)},  // COM1 by hand, though absent
        {"2", os::auto_note(3), "", "x", {}},                     // the highest port there is again
        {"4", os::baud_screen("115,200"), "5", "3", os::baud_note("28,800")},
        {"5", os::method_screen(os::kCurrentNoSync), "9", "2", os::method_note({10, 29, "Method Selected - Sync"})},
        {"6", os::sound_screen({11, 32, "Currently - Beep"}), "4", "1", {}},
        {"7", os::window_screen({11, 31, "Currently - Sliding"}), "0", "3", {}},
    };
    for (const WalkStep& step : steps) {
        SCOPED_TRACE(step.screen.front().text);
        term_.send(step.entry);
        ASSERT_TRUE(shows_all(step.screen, "Options Menu"));
        term_.send(step.ignored);
        term_.send(step.choice);
        std::string last = step.screen.front().text;
        if (!step.note.empty()) {
            ASSERT_TRUE(shows_all(step.note, last));
            last = step.note.front().text;
            term_.send("x");
        }
        ASSERT_TRUE(shows_all(os::kMenuLines, last));
    }
    term_.send("1");
    ASSERT_TRUE(shows_all({{10, 26, "Port Selection - Automatic"},
                           {11, 31, "Comm Port - 3"},
                           {12, 31, "Baud Rate - 28,800"},
                           {13, 25, "Transfer Method - Sync Byte"},
                           {14, 35, "Sound - None"},
                           {15, 33, "Windows - Shadow"},
                           {17, 27, "Press <Any> Key to Continue"}},
                          "Options Menu"));
    term_.send("x");
    ASSERT_TRUE(shows_all(os::kMenuLines, "Port Selection"));
    term_.send("9");
    ASSERT_TRUE(shows(13, 29, "Save Options - (Y/N) ?"));
    term_.send("y");
    ASSERT_TRUE(shows_all(os::kMenuLines, "Save Options - (Y/N)"));
    EXPECT_EQ(settings_file(), "01 00 03 00 04 00 02 00 00 00 02 00 " + kSettingsText);
    term_.send_key(Key::kEnter);
    ASSERT_TRUE(shows(1, 63, "Main Menu"));
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 3");
    ASSERT_TRUE(quit_with_esc());
    EXPECT_EQ(far_end_reads(2, 1000), cable_test::Bytes{0x06}) << "the ACK leaves on COM3, the port in use";
}

TEST_F(OptionsMenu, DefaultOptionsLeaveTheFileAsItWas) {
    c_.file("ZANTHIR.DAT", std::string("\x02\x00\x03\x00\x04\x00\x02\x00\x00\x00\x02\x00", 12) +
                               std::string("ZANTHIR Set Up Data\0", 20));
    const std::string before = settings_file();
    ASSERT_TRUE(start({}, 3));
    ASSERT_TRUE(at_main_menu());
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 3");
    ASSERT_TRUE(open_options());
    term_.send("8");
    ASSERT_TRUE(shows(13, 24, "Reset Default Options - (Y/N) ?"));
    term_.send("y");
    ASSERT_TRUE(term_.wait_until([&] { return !term_.find_text("Reset Default Options"); })) << term_.dump();
    ASSERT_TRUE(shows(18, 28, "9)  -  Save Options"));
    term_.send("1");
    ASSERT_TRUE(shows(17, 27, "Press <Any> Key to Continue"));
    EXPECT_EQ(term_.text(10, 26, 26), "Port Selection - Automatic");
    EXPECT_EQ(term_.text(12, 31, 19), "Baud Rate - 115,200");
    EXPECT_EQ(term_.text(15, 33, 17), "Windows - Sliding");
    term_.send("x");
    ASSERT_TRUE(term_.wait_until([&] { return !term_.find_text("Port Selection"); })) << term_.dump();
    term_.send_key(Key::kEnter);
    // The only port present is COM3, which the automatic choice takes again.
    ASSERT_TRUE(shows(1, 63, "Main Menu"));
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 3");
    ASSERT_TRUE(quit_with_esc());
    EXPECT_EQ(settings_file(), before);
    EXPECT_EQ(far_end_reads(1, 1000), cable_test::Bytes{0x06}) << "the ACK leaves on COM3";
}

}  // namespace
