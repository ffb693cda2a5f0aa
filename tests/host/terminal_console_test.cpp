// The terminal console end to end: the demo program on a pseudo-terminal,
// read back through a terminal emulator. Glyphs, colours and monochrome
// attributes as the terminal shows them; key words from the bytes a
// terminal sends; the terminal's own screen on page 0; the small-terminal
// notice; and the terminal given back after a signal or a hangup.
#include <gtest/gtest.h>

#include <signal.h>

#include "host/cp437.h"
#include "support/terminal_process.h"

namespace {

using test::Key;
using test::TerminalOptions;
using test::TerminalProcess;

const std::string kDemo = ZANTHIR_TEST_PROGRAM_DIR "/console_demo";
constexpr int kKeyRow = 20;

std::string key_line(int count, const char* last_hex) {
    char line[32];
    std::snprintf(line, sizeof line, "KEYS %04d LAST %s", count, last_hex);
    return line;
}

// Whether the demo's page stands whole on the screen: title, frame, every
// byte of the code page, the corners (the screen's last cell included,
// written without scrolling), the key line and the cursor. A screen is read
// while the program may still be drawing it, so tests wait for all of it.
bool demo_page_shown(const TerminalProcess& t, const std::string& keys, std::string* why = nullptr) {
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    if (t.text(0, 0, 20) != "Zanthir console demo") return fail("title");
    if (t.text(1, 0, 20) != "╔══════════════════╗") return fail("frame top");
    if (t.text(2, 0, 20) != "║ framed           ║") return fail("frame side");
    if (t.text(4, 0, 20) != "╚══════════════════╝") return fail("frame bottom");
    for (int b = 1; b < 256; ++b) {
        if (t.cell(10 + b / 32, b % 32).cp437 != b) return fail("code page byte " + std::to_string(b));
    }
    if (t.text(0, 79, 1) != "╗" || t.text(24, 0, 1) != "╚" || t.text(24, 79, 1) != "╝") return fail("corners");
    if (t.text(kKeyRow, 0, 19) != keys) return fail("key line");
    if (t.cursor_row() != 22 || t.cursor_column() != 5) return fail("cursor");
    return true;
}

void wait_for_demo_page(TerminalProcess& t, const std::string& keys) {
    const bool shown = t.wait_until([&] { return demo_page_shown(t, keys); });
    std::string why;
    demo_page_shown(t, keys, &why);
    ASSERT_TRUE(shown) << "not shown: " << why << "\n" << t.dump();
}

// Starts the demo and waits for its page.
void start_demo(TerminalProcess& t, const TerminalOptions& options = {}) {
    ASSERT_EQ(t.start(kDemo, options), 0) << t.error();
    wait_for_demo_page(t, "KEYS 0000 LAST 0000");
}

// ---- Glyphs and colours ---------------------------------------------------

TEST(TerminalConsoleScreen, EveryGlyphOfTheCodePage) {
    TerminalProcess t;
    start_demo(t);
    EXPECT_TRUE(t.alternate_screen());
    EXPECT_EQ(t.cell(10, 0).code_point, static_cast<uint32_t>(' '));  // byte 0 shows blank
    EXPECT_EQ(t.cell(15, 0x10).code_point, 0x2591u);                  // light shade
    EXPECT_EQ(t.cell(16, 0x1B).code_point, 0x2588u);                  // full block
    EXPECT_TRUE(t.cursor_visible());
}

// With no locale set up (plain ASCII) the glyphs still reach the terminal
// as UTF-8, as nearly every terminal expects.
TEST(TerminalConsoleScreen, GlyphsWithoutALocale) {
    TerminalProcess t;
    TerminalOptions options;
    options.env = {"LC_ALL=C", "LANG="};
    start_demo(t, options);
}

struct ColourTerminal {
    const char* term;
};

class TerminalConsoleColours : public ::testing::TestWithParam<ColourTerminal> {};

// The attribute bytes come back from the terminal's colours: with sixteen
// colours directly, with eight as bold for the bright foregrounds.
TEST_P(TerminalConsoleColours, AttributesComeBackFromTheTerminal) {
    TerminalProcess t;
    TerminalOptions options;
    options.term = GetParam().term;
    start_demo(t, options);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(t.cell(6, c).pc_attribute(), c) << "foreground " << c << "\n" << t.dump();
    }
    const bool sixteen = std::string(GetParam().term) == "xterm-256color";
    for (int c = 0; c < 8; ++c) {
        // An 8-colour terminal has 63 pairs for 64 combinations: white on
        // light grey falls back to black (bold) on light grey.
        const int expected = !sixteen && c == 7 ? 0x78 : c << 4 | 0x0F;
        EXPECT_EQ(t.cell(7, c).pc_attribute(), expected) << "background " << c;
    }
    EXPECT_EQ(t.cell(0, 0).pc_attribute(), 0x1F);  // the title, white on blue
    EXPECT_EQ(t.cell(1, 0).pc_attribute(), 0x01);  // the frame, blue
    EXPECT_EQ(t.cell(2, 2).pc_attribute(), 0x0E);  // yellow
    EXPECT_EQ(t.cell(8, 0).pc_attribute(), 0x5E);  // yellow on magenta
    EXPECT_EQ(t.cell(7, 10).pc_attribute(), 0xC7);
    EXPECT_TRUE(t.cell(7, 10).blink);
    // Colours by their PC numbers: 1 blue, 4 red, 6 brown, 14 yellow.
    if (sixteen) {
        EXPECT_EQ(t.cell(6, 1).foreground, 1);
        EXPECT_EQ(t.cell(6, 4).foreground, 4);
        EXPECT_EQ(t.cell(6, 6).foreground, 6);
        EXPECT_EQ(t.cell(6, 14).foreground, 14);
        EXPECT_FALSE(t.cell(6, 14).bold);
    } else {
        EXPECT_EQ(t.cell(6, 14).foreground, 6);
        EXPECT_TRUE(t.cell(6, 14).bold);
    }
    // Past the page the terminal is black.
    EXPECT_EQ(t.cell(6, 40).background, 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalConsoleColours,
                         ::testing::Values(ColourTerminal{"xterm-256color"}, ColourTerminal{"xterm"}),
                         [](const auto& info) { return std::string(info.param.term == std::string("xterm") ? "xterm" : "xterm_256color"); });

struct MonoSetup {
    const char* name;
    const char* term;
    bool mono_option;
};

class TerminalConsoleMono : public ::testing::TestWithParam<MonoSetup> {};

// --mono, or a terminal without colours: a monochrome machine, shown with
// the monochrome adapter's attributes and no colours at all.
TEST_P(TerminalConsoleMono, MonochromeAttributes) {
    TerminalProcess t;
    TerminalOptions options;
    options.term = GetParam().term;
    if (GetParam().mono_option) options.args = {"--mono"};
    start_demo(t, options);
    const auto sel = t.cell(8, 0), rev = t.cell(8, 4), und = t.cell(8, 8), hi = t.cell(8, 12), plain = t.cell(20, 0);
    EXPECT_TRUE(rev.reverse);
    EXPECT_FALSE(rev.bold);
    EXPECT_TRUE(und.underline);
    EXPECT_FALSE(und.reverse);
    EXPECT_TRUE(hi.bold);
    EXPECT_TRUE(sel.bold);
    EXPECT_FALSE(sel.reverse);
    EXPECT_FALSE(plain.bold || plain.reverse || plain.underline);
    for (const auto& c : {sel, rev, und, hi, plain, t.cell(6, 4)}) {
        EXPECT_EQ(c.foreground, -1) << t.dump();
        EXPECT_EQ(c.background, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, TerminalConsoleMono,
                         ::testing::Values(MonoSetup{"mono_option", "xterm-256color", true},
                                           MonoSetup{"terminal_without_colours", "vt100", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Keys -----------------------------------------------------------------

struct KeyInput {
    const char* name;
    std::string bytes;
    const char* word;  // the key word the program reads, in hex
};

const KeyInput kKeyInputs[] = {
    {"up", "\x1b[A", "4800"},
    {"down_application_mode", "\x1bOB", "5000"},
    {"left", "\x1b[D", "4B00"},
    {"right", "\x1b[C", "4D00"},
    {"home_xterm", "\x1b[H", "4700"},
    {"home_vt220", "\x1b[1~", "4700"},
    {"end_vt220", "\x1b[4~", "4F00"},
    {"page_up", "\x1b[5~", "4900"},
    {"page_down", "\x1b[6~", "5100"},
    {"delete", "\x1b[3~", "5300"},
    {"backspace_del", "\x7f", "0E08"},
    {"backspace_ctrl_h", "\x08", "0E08"},
    {"enter_cr", "\r", "1C0D"},
    {"enter_lf", "\n", "1C0D"},
    {"lone_esc", "\x1b", "011B"},
    {"f1", "\x1bOP", "3B00"},
    {"f10", "\x1b[21~", "4400"},
    {"letter", "a", "1E61"},
    {"capital", "Z", "2C5A"},
    {"digit", "5", "0635"},
    {"e_acute", "\xc3\xa9", "0082"},
};

class TerminalConsoleKeys : public ::testing::TestWithParam<KeyInput> {};

TEST_P(TerminalConsoleKeys, BytesBecomeOneKeyWord) {
    TerminalProcess t;
    start_demo(t);
    t.send(GetParam().bytes);
    EXPECT_TRUE(t.wait_for_text(kKeyRow, 0, key_line(1, GetParam().word))) << t.dump();
    // Nothing more came of the bytes: the next key is the second.
    t.send("x");
    EXPECT_TRUE(t.wait_for_text(kKeyRow, 0, key_line(2, "2D78"))) << t.dump();
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalConsoleKeys, ::testing::ValuesIn(kKeyInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Several keys in one read are each their own key; a sequence that is no
// PC key is swallowed whole instead of typing its letters.
TEST(TerminalConsoleKeyStream, KeysInOneReadAndUnknownSequences) {
    TerminalProcess t;
    start_demo(t);
    t.send("ab\x1b[B\x1b[23~\x1b[1;5Ac");
    EXPECT_TRUE(t.wait_for_text(kKeyRow, 0, key_line(5, "2E63"))) << t.dump();
    t.send("\x1b");
    EXPECT_TRUE(t.wait_for_text(kKeyRow, 0, key_line(6, "011B"))) << t.dump();
    t.send("\x1b\x1b");
    EXPECT_TRUE(t.wait_for_text(kKeyRow, 0, key_line(8, "011B"))) << t.dump();
}

// ---- Pages and sizes ------------------------------------------------------

// Page 0 is the terminal's own screen: showing it leaves the alternate
// screen, and the program's page comes back whole afterwards.
TEST(TerminalConsolePages, PageZeroIsTheTerminalsOwnScreen) {
    TerminalProcess t;
    start_demo(t);
    t.send("p");
    ASSERT_TRUE(t.wait_until([&] { return !t.alternate_screen(); })) << t.dump();
    EXPECT_EQ(t.text(0, 0, 21), "console demo starting") << t.dump();
    t.send("p");
    wait_for_demo_page(t, key_line(2, "1970"));
    EXPECT_TRUE(t.alternate_screen());
}

// Too small a terminal shows the notice; the page comes back whole when it
// is large enough, with whatever changed meanwhile. Keys typed while the
// notice hides the page never reach the program.
TEST(TerminalConsolePages, SmallTerminalNoticeAndRecovery) {
    TerminalProcess t;
    start_demo(t);
    t.resize(20, 60);
    ASSERT_TRUE(t.wait_until([&] { return t.find_text("80 x 25") && t.find_text("60 x 20") && t.find_text("larger"); }))
        << t.dump();
    EXPECT_FALSE(t.find_text("Zanthir console demo")) << t.dump();
    t.send_key(Key::kUp);
    t.send("a");
    t.resize(25, 79);
    ASSERT_TRUE(t.wait_for_text_anywhere("79 x 25")) << t.dump();
    t.send_key(Key::kEsc);
    t.resize(25, 80);
    wait_for_demo_page(t, "KEYS 0000 LAST 0000");
    EXPECT_FALSE(t.find_text("80 x 25")) << t.dump();
    t.send_key(Key::kDown);
    wait_for_demo_page(t, key_line(1, "5000"));
}

// A larger terminal shows the page at its top left, the rest blank.
TEST(TerminalConsolePages, LargerTerminal) {
    TerminalProcess t;
    TerminalOptions options;
    options.rows = 30;
    options.columns = 100;
    start_demo(t, options);
    t.resize(40, 120);
    t.send("a");
    wait_for_demo_page(t, key_line(1, "1E61"));
    EXPECT_EQ(t.text(30, 0, 120), std::string(120, ' '));
}

// ---- Giving the terminal back ---------------------------------------------

TEST(TerminalConsoleRestore, NormalEndGivesTheTerminalBack) {
    TerminalProcess t;
    start_demo(t);
    EXPECT_FALSE(t.terminal_in_line_mode());
    t.send("q");
    ASSERT_TRUE(t.wait_for_exit()) << t.dump();
    EXPECT_EQ(t.exit_status(), 0);
    EXPECT_FALSE(t.alternate_screen());
    EXPECT_TRUE(t.cursor_visible());
    EXPECT_TRUE(t.terminal_in_line_mode());
    EXPECT_EQ(t.text(0, 0, 21), "console demo starting") << t.dump();
}

struct EndingSignal {
    const char* name;
    int signal_number;
};

class TerminalConsoleSignals : public ::testing::TestWithParam<EndingSignal> {};

// A terminating signal restores the terminal's screen, cursor and modes,
// even with the cursor hidden, and ends with 128 + the signal.
TEST_P(TerminalConsoleSignals, SignalGivesTheTerminalBack) {
    TerminalProcess t;
    start_demo(t);
    t.send("h");
    ASSERT_TRUE(t.wait_until([&] { return !t.cursor_visible(); })) << t.dump();
    t.send_signal(GetParam().signal_number);
    ASSERT_TRUE(t.wait_for_exit()) << t.dump();
    EXPECT_EQ(t.exit_status(), 128 + GetParam().signal_number);
    EXPECT_FALSE(t.alternate_screen());
    EXPECT_TRUE(t.cursor_visible());
    EXPECT_TRUE(t.terminal_in_line_mode());
    EXPECT_EQ(t.text(0, 0, 21), "console demo starting") << t.dump();
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalConsoleSignals,
                         ::testing::Values(EndingSignal{"term", SIGTERM}, EndingSignal{"hup", SIGHUP},
                                           EndingSignal{"int", SIGINT}, EndingSignal{"quit", SIGQUIT},
                                           EndingSignal{"usr1", SIGUSR1}, EndingSignal{"alrm", SIGALRM},
                                           EndingSignal{"pipe", SIGPIPE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A signal while the terminal's own screen shows leaves it alone.
TEST(TerminalConsoleRestore, SignalOnPageZero) {
    TerminalProcess t;
    start_demo(t);
    t.send("p");
    ASSERT_TRUE(t.wait_until([&] { return !t.alternate_screen(); })) << t.dump();
    t.send_signal(SIGTERM);
    ASSERT_TRUE(t.wait_for_exit()) << t.dump();
    EXPECT_EQ(t.exit_status(), 128 + SIGTERM);
    EXPECT_FALSE(t.alternate_screen());
    EXPECT_TRUE(t.terminal_in_line_mode());
    EXPECT_EQ(t.text(0, 0, 21), "console demo starting") << t.dump();
}

// A stop gives the shell its terminal for the time being; on continuing
// the program takes it again and its page comes back whole.
TEST(TerminalConsoleRestore, StopAndContinue) {
    TerminalProcess t;
    start_demo(t);
    t.send_signal(SIGTSTP);
    ASSERT_TRUE(t.wait_until([&] { return t.terminal_in_line_mode() && !t.alternate_screen(); })) << t.dump();
    EXPECT_TRUE(t.running());
    EXPECT_EQ(t.text(0, 0, 21), "console demo starting") << t.dump();
    t.send_signal(SIGCONT);
    wait_for_demo_page(t, "KEYS 0000 LAST 0000");
    EXPECT_TRUE(t.alternate_screen());
    EXPECT_FALSE(t.terminal_in_line_mode());
    t.send_key(Key::kDown);
    wait_for_demo_page(t, key_line(1, "5000"));
}

// The terminal going away ends the program instead of leaving it running
// with no keyboard.
TEST(TerminalConsoleRestore, HangupEndsTheProgram) {
    TerminalProcess t;
    start_demo(t);
    t.hang_up();
    ASSERT_TRUE(t.wait_for_exit()) << t.dump();
    EXPECT_EQ(t.exit_status(), 128 + SIGHUP);
}

// ---- Sound ----------------------------------------------------------------

// Without a sound device a tone rings the terminal bell.
TEST(TerminalConsoleSound, ToneRingsTheBellWithoutASoundDevice) {
    TerminalProcess t;
    start_demo(t);
    EXPECT_EQ(t.bells(), 0);
    t.send("t");
    ASSERT_TRUE(t.wait_until([&] { return t.bells() == 1; })) << t.dump();
    ASSERT_TRUE(t.wait_for_text(kKeyRow, 0, key_line(1, "1474"))) << t.dump();
}

}  // namespace
