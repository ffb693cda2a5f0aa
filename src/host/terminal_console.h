// The terminal as the PC's screen and keyboard.
//
// The active page is drawn with curses on the terminal's alternate screen,
// code page 437 glyphs as Unicode and PC colours as the terminal's; only
// cells that changed are sent, so a window drawn step by step is seen
// opening. On a colour machine page 0 is the terminal's own screen: showing
// it leaves the alternate screen, and the terminal shows what it had before
// the program started. A terminal smaller than 80 x 25 shows a notice until
// it is large enough again, then the whole screen comes back; keys typed
// while the notice is up are dropped.
//
// Keys are read as raw bytes and decoded into BIOS key words; a lone Esc is
// the Esc key after a short delay. The terminal's own modes come back at
// restore(), at exit and at a terminating signal (see host/signals.h), and
// for the time of a stop (SIGTSTP, until SIGCONT); a hangup of the terminal
// ends the process as SIGHUP does.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/colours.h"
#include "pc/host.h"
#include "pc/video.h"

namespace host {

// Whether the terminal on standard output can show the PC colours. The
// machine is monochrome when it cannot (or with --mono).
bool terminal_has_colours();

// Whether the program can run on this terminal: input and output are a
// terminal, and its type can place the cursor anywhere (a type terminfo does
// not know is taken for a VT100). 0, or -1 with a one-line reason.
int check_terminal(int input_fd, int output_fd, std::string* error);

class TerminalConsole : public pc::Console {
public:
    // The Esc key: a lone Esc byte with nothing after it for this long.
    static constexpr int64_t kEscDelayUs = 50000;

    explicit TerminalConsole(int input_fd = 0, int output_fd = 1, bool force_mono = false);
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    // Takes the terminal: raw input, curses, signal cleanups. Draws nothing
    // until the first page other than the terminal's own is shown. Returns 0,
    // or -1 with a one-line reason (not a terminal, unknown terminal type, a
    // host call that failed and why).
    int open(std::string* error = nullptr);
    // True when the picture must be monochrome: --mono, or no colours.
    bool monochrome() const { return monochrome_; }
    // Gives the terminal back as it was: its own screen, cursor and modes.
    // Safe to call more than once; also run as a cleanup.
    void restore();
    // Rings the terminal bell.
    void bell();

    void present(const pc::ScreenImage& image) override;
    int read_key() override;
    int wait_handle() const override { return wait_fd_; }
    int64_t key_timeout_us() const override;

private:
    // The steps of open(); each 0, or -1 with its reason.
    int install_signal_handlers(std::string* error);
    int enter_raw_mode(std::string* error);
    int open_wait_handles(std::string* error);
    int start_curses(std::string* error);
    void choose_colours();

    static void cleanup(void* self);
    static void on_stop_signal(int);
    void restore_from_signal();
    void give_back_terminal();
    void remember_restore_strings();
    void check_signals();
    void query_size();
    void show();
    void leave_alternate_screen();
    void draw_cells(bool everything);
    void draw_notice();
    void fill_input();
    void terminal_gone();
    void consume(int count);
    void drop_input();  // every byte that has arrived

    int input_fd_;
    int output_fd_;
    int read_fd_ = -1;   // a non-blocking descriptor of the input terminal
    int wait_fd_ = -1;   // readable when a key or a size change arrives
    bool gone_ = false;  // the terminal hung up while the end was held back
    bool force_mono_;
    bool monochrome_ = true;
    bool opened_ = false;
    bool restored_ = false;
    TerminalColours colours_;

    termios original_modes_{};
    termios raw_modes_{};
    void* screen_ = nullptr;  // the curses SCREEN
    // The streams curses reads and writes (duplicates of the descriptors),
    // closed with the console.
    FILE* curses_out_ = nullptr;
    FILE* curses_in_ = nullptr;
    std::atomic<bool> on_alternate_{false};

    int rows_ = 25;
    int columns_ = 80;

    // The last image the machine presented, and what is drawn of it.
    uint8_t image_[pc::Video::kCellBytes];
    uint8_t drawn_[pc::Video::kCellBytes];
    bool have_image_ = false;
    bool image_monochrome_ = false;
    int image_page_ = 0;
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    bool cursor_visible_ = false;
    bool redraw_all_ = true;
    bool notice_shown_ = false;
    int cursor_state_ = -1;  // what curs_set last got

    // Undecoded input bytes, and since when they have stopped short of a key.
    uint8_t input_[64];
    int input_count_ = 0;
    int64_t partial_since_us_ = -1;
    int64_t next_input_check_us_ = 0;

    // Restore output prepared in advance, for use inside a signal handler.
    char reset_attributes_[64] = "";
    char show_cursor_[64] = "";
    char leave_alternate_[64] = "";
    char bottom_left_[64] = "";
};

}  // namespace host
