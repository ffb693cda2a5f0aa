// A program running on a pseudo-terminal, seen through a real terminal
// emulator (libvterm), for whole-screen tests.
//
//   test::TerminalProcess term;
//   ASSERT_EQ(term.start(ZANTHIR_BIN, {.args = {"--com1", path}}), 0) << term.error();
//   ASSERT_TRUE(term.wait_for_text(0, 30, "Main Menu")) << term.dump();
//   term.send_key(test::Key::kDown);
//   term.send("y");
//   ASSERT_TRUE(term.wait_for_exit()) << term.dump();
//   EXPECT_EQ(term.exit_status(), 0);
//
// Nothing here sleeps for a fixed time: every wait reads the program's
// output as it arrives (poll on the terminal and on the process) and ends as
// soon as its condition holds, or at its deadline, or when the process has
// ended and its output is all read (nothing can change any more). The
// condition is tried after each piece of output and at least every 20 ms, so
// it may also look at things besides the screen (a file the program writes).
// Screen queries show the screen as of the last wait or pump().
//
// A screen can be read while the program is still drawing it: a condition
// on one line may hold before the lines after it have arrived. Wait for the
// last thing that must be there (or for the whole picture in one condition),
// not for the first.
//
// The process gets its own session with the terminal as its controlling
// terminal; standard error goes to a pipe (error_output()) unless asked for
// on the terminal. The environment is the test's own, with TERM set, LINES
// and COLUMNS removed, and LC_ALL=C.UTF-8, then the options' additions.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace test {

// One cell of the emulated screen.
struct ScreenCell {
    uint32_t code_point = ' ';  // the glyph; ' ' for an empty cell
    int cp437 = 0x20;           // the code page 437 byte with that glyph, or -1
    // PC colour numbers 0-15 (1 blue, 4 red, 6 brown, 14 yellow ...): terminal
    // colours 0-15 mapped back; -1 for the terminal's default colour or any
    // other colour.
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;

    // The PC attribute byte that looks like this cell on a colour screen:
    // default colours count as light grey on black, a bold dark foreground as
    // its bright form (as 8-colour terminals show it), reverse swaps the two
    // colours, blink is bit 7.
    uint8_t pc_attribute() const;
};

// Keys as a terminal (xterm, normal cursor mode) sends them.
enum class Key {
    kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kInsert, kDelete,
    kBackspace, kEnter, kEsc, kTab,
    kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
};
// The bytes of a key: Up is ESC [ A, Enter CR, Backspace DEL, Esc a lone ESC.
std::string key_bytes(Key key);

struct TerminalOptions {
    std::vector<std::string> args;  // after the program name
    std::vector<std::string> env;   // "NAME=VALUE", added or replacing
    std::string cwd;                // "" for the test's own directory
    int rows = 25;
    int columns = 80;
    std::string term = "xterm-256color";
    bool stderr_on_terminal = false;
};

class TerminalProcess {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    TerminalProcess();
    // A process still running is killed (SIGKILL) and reaped.
    ~TerminalProcess();
    TerminalProcess(const TerminalProcess&) = delete;
    TerminalProcess& operator=(const TerminalProcess&) = delete;

    // Starts the program (a path) on a new terminal. 0, or -1 with error().
    int start(const std::string& program, const TerminalOptions& options = {});
    const std::string& error() const { return error_; }

    // ---- The screen -----------------------------------------------------
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    ScreenCell cell(int row, int column) const;
    // UTF-8 text of cells; row_text is the whole row, trailing blanks kept.
    std::string text(int row, int column, int length) const;
    std::string row_text(int row) const;
    // The code page 437 bytes of cells, '?' where a glyph has none.
    std::string cp437_text(int row, int column, int length) const;
    // Where the text first appears, row by row; false when nowhere.
    bool find_text(const std::string& text, int* row = nullptr, int* column = nullptr) const;
    int cursor_row() const;
    int cursor_column() const;
    bool cursor_visible() const { return cursor_visible_; }
    // True while the program draws on the terminal's alternate screen.
    bool alternate_screen() const { return alternate_screen_; }
    // Bells rung so far.
    int bells() const { return bells_; }
    // The screen as text, with cursor, screen and process state and the
    // standard error output: for failure messages.
    std::string dump() const;

    // ---- Waiting --------------------------------------------------------
    // Reads output until the condition holds (true) or the deadline passes
    // (false). The condition is also tried once before anything is read.
    bool wait_until(const std::function<bool()>& condition, Clock::time_point deadline);
    bool wait_until(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = kDefaultTimeout);
    // Until the text (UTF-8) stands at (row, column).
    bool wait_for_text(int row, int column, const std::string& text,
                       std::chrono::milliseconds timeout = kDefaultTimeout);
    // Until the text stands anywhere on the screen.
    bool wait_for_text_anywhere(const std::string& text, std::chrono::milliseconds timeout = kDefaultTimeout);
    // Until the process has ended and all its output is read.
    bool wait_for_exit(std::chrono::milliseconds timeout = kDefaultTimeout);
    // Until no output has arrived for the quiet time: for checking that
    // something does NOT change. Prefer waiting for what should appear.
    bool wait_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout = kDefaultTimeout);
    // Reads the output that is there, without waiting.
    void pump();

    // ---- Input ----------------------------------------------------------
    void send(const std::string& bytes);  // text is sent as it is
    void send_key(Key key);
    // Resizes the terminal; the program gets SIGWINCH.
    void resize(int rows, int columns);
    void send_signal(int signal_number);
    // Closes the terminal's far end, as when a terminal window is closed.
    void hang_up();

    // ---- The process ----------------------------------------------------
    bool running();
    pid_t pid() const { return pid_; }
    // The exit code, 128 + the signal for a process killed by one, or -1
    // while it runs.
    int exit_status() const { return exit_status_; }
    const std::string& error_output() const { return error_output_; }
    // True when the terminal is in line mode with echo, as a shell expects
    // it (checked on the terminal itself, also after the process has ended).
    bool terminal_in_line_mode() const;

private:
    friend struct TerminalCallbacks;
    void reap();
    bool read_available();
    int fail(const std::string& what);

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int rows_ = 25;
    int columns_ = 80;
    int master_ = -1;
    int slave_ = -1;      // kept open, so the terminal outlives the process
    int stderr_ = -1;
    int pidfd_ = -1;
    pid_t pid_ = -1;
    int exit_status_ = -1;
    bool exited_ = false;
    bool cursor_visible_ = true;
    bool alternate_screen_ = false;
    int bells_ = 0;
    uint64_t bytes_received_ = 0;
    std::string error_;
    std::string error_output_;
};

}  // namespace test
