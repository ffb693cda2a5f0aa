// The main menu of a running program, read through a real terminal
// emulator: the screen cell by cell, the keys, and leaving with Esc.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/cable_pair.h"
#include "program_session.h"
#include "support/main_screen_layout.h"

namespace {

using e2e::ProgramSession;
using test::Key;

using main_screen::Glyph;
using main_screen::kGlyphs;
using main_screen::kItemTexts;
using main_screen::Text;

// One program runs in the emulator while the test itself holds the far end of the cable, so it can
// read what is sent and decides whether anything answers.
class MainMenuScreen : public ProgramSession {};

TEST_F(MainMenuScreen, ColourScreenCellByCell) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    for (const Glyph& g : kGlyphs) {
        EXPECT_EQ(term_.cell(g.row, g.column).cp437, g.code) << "cell " << g.row << "," << g.column;
        // Attributes are in PC form, background in the high digit and foreground in the low one:
        // 0x01 is blue on black, and the bar's 0x5E is yellow (14) on background 5.
        EXPECT_EQ(attribute(g.row, g.column), 0x01) << "cell " << g.row << "," << g.column;
    }
    for (const Text& t : kItemTexts) {
        const int length = static_cast<int>(std::string(t.text).size());
        EXPECT_EQ(term_.text(t.row, t.column, length), t.text);
    }
    EXPECT_EQ(term_.text(1, 7, 11), "Comm Port 1");
    EXPECT_EQ(term_.text(1, 63, 9), "Main Menu");
    EXPECT_EQ(attribute(1, 7), 0x06) << "caption";
    EXPECT_EQ(attribute(1, 17), 0x06) << "the port digit";
    EXPECT_EQ(attribute(1, 63), 0x06);
    EXPECT_EQ(attribute(14, 10), 0x0E) << "menu_text";
    // The banner: blocks in red, grey and blue around the yellow name.
    EXPECT_EQ(term_.cp437_text(1, 26, 29), "\xDB\xDB\xDB\xDB\xDB\xDB* Z A N T H I R *\xDB\xDB\xDB\xDB\xDB\xDB");
    // One entry per banner column from 26 to 54: six for the blocks, two for the star and blank,
    // thirteen for the spaced name, then the same eight mirrored, 29 in all. A change to the
    // banner text must keep this count.
    const int colours[29] = {4, 4, 7, 7, 1, 1, 6, 6, 14, 14, 14, 14, 14, 14, 14,
                             14, 14, 14, 14, 14, 14, 6, 6, 1, 1, 7, 7, 4, 4};
    for (int i = 0; i < 29; ++i) {
        EXPECT_EQ(term_.cell(1, 26 + i).foreground, colours[i]) << "banner column " << 26 + i;
    }
    // The bar on item 1 and its group label, exactly over their words.
    for (int c = 30; c < 45; ++c) EXPECT_EQ(attribute(4, c), 0x5E) << "column " << c;
    for (int c = 7; c < 11; ++c) EXPECT_EQ(attribute(4, c), 0x5E) << "column " << c;
    // Column 45 is the first one past the bar and must have the normal menu colour, which catches
    // a bar drawn one cell too wide.
    EXPECT_EQ(attribute(4, 45), 0x0E);
    EXPECT_FALSE(term_.cursor_visible());
}

// --mono, or a terminal without colours: a monochrome machine.
struct MonoSetup {
    const char* name;
    std::vector<std::string> options;
    const char* terminal;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// MonoSetup. Without it, a parameter would be printed as raw bytes.
void PrintTo(const MonoSetup& m, std::ostream* out) { *out << m.name; }

class MonochromeScreen : public ProgramSession, public ::testing::WithParamInterface<MonoSetup> {};

TEST_P(MonochromeScreen, BannerInShadesAndReverseBar) {
    ASSERT_TRUE(start(GetParam().options, 1, GetParam().terminal));
    ASSERT_TRUE(at_main_menu());
    // Without colours the banner is told apart by density: full block, then dark, medium and light
    // shade towards the name, again over 29 columns.
    EXPECT_EQ(term_.cp437_text(1, 26, 29), "\xDB\xB2\xB2\xB1\xB1\xB0\xB0 Z A N T H I R \xB0\xB0\xB1\xB1\xB2\xB2\xDB");
    EXPECT_EQ(term_.cp437_text(7, 20, 1), "\xCE");
    // The bar covers the same columns 30 to 44 as in colour, but is marked by reverse video.
    // Column 45 and the banner must not be reversed.
    for (int c = 30; c < 45; ++c) EXPECT_TRUE(term_.cell(4, c).reverse) << "column " << c;
    EXPECT_FALSE(term_.cell(4, 45).reverse);
    EXPECT_FALSE(term_.cell(1, 30).reverse);
    for (int c : {0, 7, 30, 63}) {
        // -1 stands for a cell whose colour was never set, which is stricter than finding grey on
        // black.
        EXPECT_EQ(term_.cell(1, c).foreground, -1) << "no colour at column " << c;
        EXPECT_EQ(term_.cell(1, c).background, -1) << "no colour at column " << c;
    }
    ASSERT_TRUE(quit_with_esc());
}

// Both routes to monochrome, the option and the terminal type, must give the same screen.
INSTANTIATE_TEST_SUITE_P(Setups, MonochromeScreen,
                         ::testing::Values(MonoSetup{"mono_option", {"--mono"}, ""},
                                           MonoSetup{"terminal_without_colours", {}, "vt100"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuScreen, KeysMoveTheBarThroughTheTerminal) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    term_.send_key(Key::kUp);  // 1 -> 20
    // Waiting for the new bar and for the old item and label to lose theirs avoids passing on a
    // frame where only one of them has been drawn.
    ASSERT_TRUE(term_.wait_until([&] {
        return attribute(22, 10) == 0x5E && attribute(4, 30) == 0x0E && attribute(4, 7) == 0x0E;
    })) << "the bar and the Copy label left item 1\n"
        << term_.dump();
    term_.send_key(Key::kRight);  // 20 -> 21
    ASSERT_TRUE(term_.wait_until([&] { return attribute(22, 50) == 0x5E; })) << term_.dump();
    // A letter only moves the bar; the command would need Enter, so the main menu must still be
    // there afterwards.
    term_.send("m");  // Make Dir - Local, not started
    // A frame may be read half drawn: wait for the whole change.
    ASSERT_TRUE(term_.wait_until([&] { return attribute(15, 10) == 0x5E && attribute(22, 50) == 0x0E; }))
        << term_.dump();
    EXPECT_TRUE(term_.find_text("Main Menu"));
}

TEST_F(MainMenuScreen, EscAsksAndNoKeepsTheBarOnQuit) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    ASSERT_TRUE(exit_question());
    // The x is neither answer and comes first, so the N has to be taken after a stray key. The bar
    // then rests on item 20 at row 22, not on item 1 where it was before Esc.
    term_.send("xN");
    ASSERT_TRUE(term_.wait_for_text(1, 63, "Main Menu")) << term_.dump();
    ASSERT_TRUE(term_.wait_until([&] {
        return attribute(22, 10) == 0x5E && attribute(4, 30) == 0x0E && !term_.find_text("Exit to DOS");
    })) << term_.dump();
    EXPECT_TRUE(term_.running());
    EXPECT_TRUE(far_end_reads(1, 300).empty()) << "nothing is sent when the operator stays";
}

TEST_F(MainMenuScreen, EscThenYesEndsWithOneAckAndTheTerminalsOwnScreen) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    ASSERT_TRUE(exit_question());
    term_.send("y");
    ASSERT_TRUE(e2e::ended_with_the_terminal_back(term_));
    // Two bytes are asked for though one is expected, so a second ACK would be caught. The read
    // runs to its time limit when only one arrives.
    EXPECT_EQ(far_end_reads(2, 1000), cable_test::Bytes{0x06}) << "exactly one ACK";
    EXPECT_FALSE(term_.find_text("Main Menu"));
}

TEST_F(MainMenuScreen, QuitRemoteTowardsASilentCableEndSaysNotConnected) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    term_.send_key(Key::kPgDn);  // Quit Prog - Remote
    ASSERT_TRUE(term_.wait_until([&] { return attribute(22, 50) == 0x5E; })) << term_.dump();
    term_.send_key(Key::kEnter);
    ASSERT_TRUE(term_.wait_for_text(13, 27, "Exit Remote Program   (Y/N)")) << term_.dump();
    term_.send("y");
    // These are ESC, ? and I. The test reads them but writes nothing back, and that silence is
    // what makes the presence test fail. The extra parentheses keep the macro from splitting the
    // list at its commas.
    EXPECT_EQ(far_end_reads(3), (cable_test::Bytes{0x1B, 0x3F, 0x49}));
    // The presence test gives up after 55 ticks, about 3 s.
    ASSERT_TRUE(term_.wait_for_text(14, 27, "Press <Any> Key to Continue", std::chrono::seconds(10))) << term_.dump();
    EXPECT_EQ(term_.text(12, 30, 20), "Remote Not Connected");
    term_.send("x");
    ASSERT_TRUE(term_.wait_until([&] { return !term_.find_text("Remote Not Connected"); })) << term_.dump();
    EXPECT_TRUE(term_.find_text("Main Menu"));
    EXPECT_TRUE(term_.running());
    ASSERT_TRUE(quit_with_esc());
}

TEST_F(MainMenuScreen, DollarShowsTheNoticeAndAnyKeyGivesTheMenuBack) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    term_.send("$");
    // The frame's lower right corner at row 16 is part of the condition, so the checks below do
    // not read a notice that is still being drawn.
    ASSERT_TRUE(term_.wait_until([&] {
        return term_.text(14, 27, 27) == "Press <Any> Key to Continue" && term_.cell(16, 69).cp437 == 0xBC;
    })) << term_.dump();
    EXPECT_EQ(term_.text(12, 21, 7), "Zanthir");
    EXPECT_EQ(attribute(12, 21), 0x57) << "notice_text";
    EXPECT_EQ(attribute(10, 10), 0x75) << "notice_frame";
    EXPECT_FALSE(term_.find_text("Main Menu")) << "on the command screen";
    term_.send("d");  // the any key, not a hot key of the menu
    ASSERT_TRUE(at_main_menu()) << "back as it was, bar on item 1";
    EXPECT_FALSE(term_.find_text("Press <Any> Key"));
    EXPECT_EQ(attribute(14, 10), 0x0E);
    ASSERT_TRUE(quit_with_esc());
}

// Below 80 x 25 the terminal shows a notice; large enough again, the whole
// main screen is back, bar where it was.
TEST_F(MainMenuScreen, ASmallTerminalShowsTheNoticeThenTheWholeScreenAgain) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(at_main_menu());
    // Moving the bar off item 1 first makes the later check meaningful: a program that simply
    // started its menu afresh would put the bar back on item 1.
    term_.send("o");
    ASSERT_TRUE(term_.wait_until([&] { return attribute(19, 10) == 0x5E; })) << term_.dump();
    // The arguments are rows, then columns. Both are below the 25 and 80 needed.
    term_.resize(20, 60);
    ASSERT_TRUE(term_.wait_until([&] { return term_.find_text("80 x 25") && !term_.find_text("Main Menu"); }))
        << term_.dump();
    term_.resize(25, 80);
    ASSERT_TRUE(term_.wait_until([&] {
        return term_.text(1, 63, 9) == "Main Menu" && term_.cell(23, 79).cp437 == 0xBC &&
               attribute(19, 10) == 0x5E && attribute(4, 30) == 0x0E;
    })) << term_.dump();
    // The tables are walked again because the wait looked at a few cells only, and the smaller
    // size may have lost any of the others.
    for (const Glyph& g : kGlyphs) EXPECT_EQ(term_.cell(g.row, g.column).cp437, g.code) << g.row << "," << g.column;
    for (const Text& t : kItemTexts) {
        EXPECT_EQ(term_.text(t.row, t.column, static_cast<int>(std::string(t.text).size())), t.text);
    }
    EXPECT_FALSE(term_.find_text("80 x 25"));
    ASSERT_TRUE(quit_with_esc());
}

// Two programs on the two ends of the cable.
class TwoMachines : public e2e::CablePair {};

TEST_F(TwoMachines, QuitLocalSendsAnAckTheOtherMachineDrops) {
    ASSERT_TRUE(start());
    term_[0].send_key(Key::kEsc);
    ASSERT_TRUE(term_[0].wait_for_text(13, 31, "Exit to DOS   (Y/N)")) << term_[0].dump();
    term_[0].send("y");
    ASSERT_TRUE(e2e::ended_with_the_terminal_back(term_[0]));
    // The other machine drops the ACK and still answers its keys.
    term_[1].send("l");
    // The letter must move the other machine's bar to row 18, which shows that the ACK left it
    // neither ended nor stuck in a request.
    ASSERT_TRUE(term_[1].wait_until([&] { return term_[1].cell(18, 10).pc_attribute() == 0x5E; })) << term_[1].dump();
    EXPECT_FALSE(term_[1].find_text("Processing Remote Request"));
    EXPECT_TRUE(term_[1].running());
}

TEST_F(TwoMachines, QuitRemoteEndsTheOtherProgramAndThisOneGoesOn) {
    ASSERT_TRUE(start());
    test::TerminalProcess& local = term_[0];
    test::TerminalProcess& remote = term_[1];
    // End reaches the same item as PgDn does in the single-program test, row 22 at column 50.
    local.send_key(Key::kEnd);
    ASSERT_TRUE(local.wait_until([&] { return local.cell(22, 50).pc_attribute() == 0x5E; })) << local.dump();
    local.send_key(Key::kEnter);
    ASSERT_TRUE(local.wait_for_text(13, 27, "Exit Remote Program   (Y/N)")) << local.dump();
    local.send("Y");
    // The remote's end is awaited first. The local screen is checked after that, since its menu
    // returns only once the answer has come over the cable.
    ASSERT_TRUE(e2e::ended_with_the_terminal_back(remote));
    // With the ACK in time the question goes and the main menu is back at
    // once; without it "Remote Not Connected" would follow the question.
    ASSERT_TRUE(local.wait_until([&] {
        return !local.find_text("Exit Remote Program") && local.text(22, 50, 21) == "Quit Prog    - Remote" &&
               local.cell(22, 50).pc_attribute() == 0x5E;
    })) << local.dump();
    EXPECT_FALSE(local.find_text("Remote Not Connected"));
    EXPECT_TRUE(local.running());
}

}  // namespace
