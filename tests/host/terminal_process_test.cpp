// The terminal test harness itself, driven by small shell commands: what it
// reads back (glyphs, PC colours, attributes), what it sends, and what it
// reports of the process.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "support/terminal_process.h"

namespace {

using test::Key;
using test::TerminalOptions;
using test::TerminalProcess;

// Takes the options by value, so the caller's copy stays as it was; any args set in it are
// replaced by the script, while env, cwd and size carry through. Returns what start returns, 0 on
// success.
int run_shell(TerminalProcess& t, const std::string& script, TerminalOptions options = {}) {
    options.args = {"-c", script};
    return t.start("/bin/sh", options);
}

TEST(TerminalProcessScreen, CellsInPcTerms) {
    TerminalProcess t;
    // Blue; brown on red; bold green; blink; reverse; a double-line corner;
    // then the terminal's own colours.
    ASSERT_EQ(run_shell(t, "printf '\\033[34mB\\033[33;41mR\\033[0;1;32mG\\033[0;5mK\\033[0;7mV\\033[0m\\342\\225\\224.'; "
                           "read x"),
              0)
        << t.error();
    // The full stop is printed last, so once all seven glyphs match, the colours before them have
    // arrived too.
    ASSERT_TRUE(t.wait_for_text(0, 0, "BRGKV╔.")) << t.dump();
    EXPECT_EQ(t.cell(0, 0).foreground, 1);
    // The escape codes number colours differently from the PC: 34 is ANSI blue, 4, which reads
    // back as PC blue, 1.
    EXPECT_EQ(t.cell(0, 0).pc_attribute(), 0x01);
    EXPECT_EQ(t.cell(0, 1).foreground, 6);
    EXPECT_EQ(t.cell(0, 1).background, 4);
    // Background in the high four bits, foreground in the low: red 4 and brown 6 give 0x46.
    EXPECT_EQ(t.cell(0, 1).pc_attribute(), 0x46);
    EXPECT_TRUE(t.cell(0, 2).bold);
    // Bold counts as the bright bit: green 2 plus 8 is 0x0A.
    EXPECT_EQ(t.cell(0, 2).pc_attribute(), 0x0A);
    EXPECT_TRUE(t.cell(0, 3).blink);
    // Blink is bit 7, set over the default grey on black: 0x80 | 0x07.
    EXPECT_EQ(t.cell(0, 3).pc_attribute(), 0x87);
    EXPECT_TRUE(t.cell(0, 4).reverse);
    EXPECT_EQ(t.cell(0, 4).pc_attribute(), 0x70);
    EXPECT_EQ(t.cell(0, 5).code_point, 0x2554u);
    EXPECT_EQ(t.cell(0, 5).cp437, 0xC9);
    // -1 means no colour was set; the attribute byte still needs one and takes 0x07.
    EXPECT_EQ(t.cell(0, 6).foreground, -1);
    EXPECT_EQ(t.cell(0, 6).pc_attribute(), 0x07);
    EXPECT_EQ(t.cp437_text(0, 0, 7), "BRGKV\xC9.");
    int row = -1, column = -1;
    EXPECT_TRUE(t.find_text("V╔", &row, &column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 4);
    EXPECT_EQ(t.cursor_row(), 0);
    EXPECT_EQ(t.cursor_column(), 7);
    EXPECT_FALSE(t.alternate_screen());
}

TEST(TerminalProcessScreen, AlternateScreenCursorAndBell) {
    TerminalProcess t;
    // The escape's positions count from 1, so 3;5 is row 2, column 4 here. The bell comes last, so
    // hearing it means everything before it has been handled.
    ASSERT_EQ(run_shell(t, "printf 'main'; printf '\\033[?1049h\\033[?25l\\033[3;5Halt\\007'; read x; "
                           "printf '\\033[?1049l\\033[?25h'; read x"),
              0);
    ASSERT_TRUE(t.wait_until([&] { return t.bells() == 1; })) << t.dump();
    EXPECT_TRUE(t.alternate_screen());
    EXPECT_FALSE(t.cursor_visible());
    EXPECT_EQ(t.text(2, 4, 3), "alt");
    EXPECT_EQ(t.cursor_row(), 2);
    EXPECT_EQ(t.cursor_column(), 7);
    // Enter ends the first read, which lets the script leave the alternate screen.
    t.send_key(Key::kEnter);
    ASSERT_TRUE(t.wait_until([&] { return !t.alternate_screen(); })) << t.dump();
    EXPECT_TRUE(t.cursor_visible());
    EXPECT_EQ(t.text(0, 0, 4), "main");
}

// Keys leave as the bytes a terminal sends.
TEST(TerminalProcessInput, KeysAsTheTerminalSendsThem) {
    TerminalProcess t;
    // Raw mode keeps the line discipline from changing Enter's 0d or acting on backspace. dd stops
    // after exactly 12 bytes: 3 for up, 1 each for Enter, Esc and backspace, 5 for F10, 1 for the
    // letter.
    ASSERT_EQ(run_shell(t, "stty raw -echo; dd bs=1 count=12 2>/dev/null | od -An -tx1 | tr -d '\\n'; printf '|'; "
                           "stty sane; read x"),
              0);
    // Keys sent before raw mode is on would still be edited as a line, so wait for it.
    ASSERT_TRUE(t.wait_until([&] { return t.terminal_in_line_mode() == false; })) << t.dump();
    t.send_key(Key::kUp);
    t.send_key(Key::kEnter);
    t.send_key(Key::kEsc);
    t.send_key(Key::kBackspace);
    t.send_key(Key::kF10);
    t.send("A");
    ASSERT_TRUE(t.wait_for_text_anywhere("|")) << t.dump();
    EXPECT_TRUE(t.find_text(" 1b 5b 41 0d 1b 7f 1b 5b 32 31 7e 41")) << t.dump();
}

TEST(TerminalProcessInput, ResizeReachesTheProgram) {
    TerminalProcess t;
    ASSERT_EQ(run_shell(t, "stty size; read x; stty size; read x"), 0);
    ASSERT_TRUE(t.wait_for_text(0, 0, "25 80")) << t.dump();
    // The size changes while the script waits in read, so the second stty is certain to run after
    // it.
    t.resize(30, 100);
    t.send("\r");
    ASSERT_TRUE(t.wait_for_text_anywhere("30 100")) << t.dump();
    EXPECT_EQ(t.rows(), 30);
    EXPECT_EQ(t.columns(), 100);
}

TEST(TerminalProcessLife, ExitStatusErrorOutputDirectoryAndEnvironment) {
    TerminalProcess t;
    const std::string dir = std::filesystem::temp_directory_path().string();
    TerminalOptions options;
    options.cwd = dir;
    options.env = {"ZANTHIR_TEST_VALUE=seven"};
    // LINES prints as none only if the program's environment leaves it unset or empty.
    ASSERT_EQ(run_shell(t, "pwd; echo \"$ZANTHIR_TEST_VALUE ${LINES:-none} $TERM\"; echo oops >&2; exit 7", options), 0);
    ASSERT_TRUE(t.wait_for_exit()) << t.dump();
    EXPECT_EQ(t.exit_status(), 7);
    EXPECT_FALSE(t.running());
    // A bare newline, without the carriage return a terminal would add: error output is kept apart
    // from the screen.
    EXPECT_EQ(t.error_output(), "oops\n");
    EXPECT_EQ(t.text(0, 0, static_cast<int>(dir.size())), dir) << t.dump();
    EXPECT_EQ(t.text(1, 0, 25), "seven none xterm-256color") << t.dump();
    EXPECT_NE(t.dump().find("oops"), std::string::npos);
    // Nothing more can appear once the process has ended: waits end at once.
    EXPECT_FALSE(t.wait_for_text_anywhere("never"));
}

TEST(TerminalProcessLife, KilledBySignal) {
    TerminalProcess t;
    ASSERT_EQ(run_shell(t, "echo ready; read x"), 0);
    ASSERT_TRUE(t.wait_for_text(0, 0, "ready")) << t.dump();
    EXPECT_TRUE(t.running());
    // No exit status exists while the program runs, which reads as -1.
    EXPECT_EQ(t.exit_status(), -1);
    t.send_signal(SIGKILL);
    ASSERT_TRUE(t.wait_for_exit());
    EXPECT_EQ(t.exit_status(), 128 + SIGKILL);
}

TEST(TerminalProcessLife, MissingProgram) {
    TerminalProcess t;
    // Starting still reports 0 for a missing program; the failure shows only as exit status 127,
    // the shell's own code for a command not found.
    ASSERT_EQ(t.start("/no/such/program"), 0);
    ASSERT_TRUE(t.wait_for_exit());
    EXPECT_EQ(t.exit_status(), 127);
}

}  // namespace
