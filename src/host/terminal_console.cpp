#include "host/terminal_console.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/cp437.h"
#include "host/key_decoder.h"
#include "host/monotonic.h"
#include "host/signals.h"
#include "host/terminfo.h"

namespace host {

namespace {

// The size-change signal only writes a byte into this pipe; the console
// notices it at its next call and the pipe wakes a waiting machine.
int g_resize_pipe[2] = {-1, -1};
volatile sig_atomic_t g_resize_pending = 0;

// The terminal is asked for input at most this often while the program
// keeps calling (it polls ports in tight loops); a waiting machine is woken
// by the wait handle instead.
constexpr int64_t kInputCheckUs = 1000;

// Running again after a stop: the terminal's modes and picture are put
// back at the console's next call.
volatile sig_atomic_t g_resumed = 0;

void wake_machine() {
    const char byte = 1;
    if (write(g_resize_pipe[1], &byte, 1) < 0) {
        // Full pipe: a wake-up is already pending.
    }
}

void on_resize_signal(int) {
    const int saved = errno;
    g_resize_pending = 1;
    wake_machine();
    errno = saved;
}

void on_continue_signal(int) {
    const int saved = errno;
    g_resumed = 1;
    wake_machine();
    errno = saved;
}

void write_all(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Curses needs a character set that can encode the glyphs. A plain ASCII
// locale (no locale set up at all) is taken to mean a UTF-8 terminal, as
// nearly every terminal is; another character set is left as the user set it.
void choose_character_set() {
    std::setlocale(LC_CTYPE, "");
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") != 0) return;
        std::setlocale(LC_CTYPE, name);
    }
}

// Input as the keyboard gives it: every byte at once, nothing echoed, no
// signals from control characters, CR and LF apart.
void make_raw(termios* t) {
    t->c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t->c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t->c_cflag |= CS8;
    t->c_cc[VMIN] = 1;
    t->c_cc[VTIME] = 0;
}

// A fresh descriptor of the same terminal, so that it can be non-blocking
// without changing standard input, whose flags standard output shares.
int open_nonblocking(int fd) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    const int reopened = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (reopened >= 0) return reopened;
    return dup(fd);  // reads are then guarded by poll alone
}

void word_wrap(const char* text, int width, char lines[][96], int* count, int max_lines) {
    *count = 0;
    const int limit = width < 95 ? width : 95;
    const char* p = text;
    while (*p != '\0' && *count < max_lines) {
        while (*p == ' ') ++p;
        int take = static_cast<int>(std::strlen(p));
        if (take > limit) {
            take = limit;
            while (take > 0 && p[take] != ' ') --take;
            if (take == 0) take = limit;
        }
        std::memcpy(lines[*count], p, static_cast<size_t>(take));
        lines[*count][take] = '\0';
        ++*count;
        p += take;
    }
}

int fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return -1;
}

// A host call failed: what could not be done, and the system's reason.
int fail_call(std::string* error, const char* what) {
    const int reason = errno;
    if (error) *error = std::string(what) + ": " + std::strerror(reason);
    return -1;
}

// The modes set at once; a signal that cuts in does not lose them.
int set_modes(int fd, const termios& modes) {
    int r;
    do {
        r = tcsetattr(fd, TCSANOW, &modes);
    } while (r != 0 && errno == EINTR);
    return r;
}

// A stream of its own over a duplicate of the descriptor, so that closing
// it leaves the descriptor itself open.
FILE* open_stream(int fd, const char* mode) {
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return nullptr;
    FILE* stream = fdopen(copy, mode);
    if (!stream) close(copy);
    return stream;
}

// The console whose terminal a stop signal gives back for the time being.
TerminalConsole* g_stopping_console = nullptr;

}  // namespace

bool terminal_has_colours() {
    return terminfo_has_colours(1);
}

int check_terminal(int input_fd, int output_fd, std::string* error) {
    if (!isatty(input_fd) || !isatty(output_fd)) return fail(error, "standard input and output must be a terminal");
    if (terminfo_can_address_cursor(output_fd) == 0) {
        const char* type = std::getenv("TERM");
        if (error) {
            *error = std::string("this terminal (TERM=") + (type ? type : "") +
                     ") cannot move its cursor; Zanthir needs a full-screen terminal such as xterm";
        }
        return -1;
    }
    return 0;
}

TerminalConsole::TerminalConsole(int input_fd, int output_fd, bool force_mono)
    : input_fd_(input_fd), output_fd_(output_fd), force_mono_(force_mono) {
    std::memset(image_, 0, sizeof image_);
    std::memset(drawn_, 0, sizeof drawn_);
}

TerminalConsole::~TerminalConsole() {
    if (!opened_) return;
    restore();
    if (g_stopping_console == this) {
        signal(SIGTSTP, SIG_DFL);
        g_stopping_console = nullptr;
    }
    remove_cleanup(&TerminalConsole::cleanup, this);
    if (screen_) delscreen(static_cast<SCREEN*>(screen_));
    if (curses_out_) std::fclose(curses_out_);
    if (curses_in_) std::fclose(curses_in_);
    if (wait_fd_ >= 0) close(wait_fd_);
    if (read_fd_ >= 0) close(read_fd_);
}

int TerminalConsole::open(std::string* error) {
    if (opened_) return 0;
    if (check_terminal(input_fd_, output_fd_, error) != 0) return -1;
    if (tcgetattr(input_fd_, &original_modes_) != 0) return fail_call(error, "cannot read the terminal's modes");

    choose_character_set();
    // The cleanups and the size-change handler go in first: curses leaves
    // signals alone that already have a handler.
    if (add_cleanup(&TerminalConsole::cleanup, this) != 0) return fail(error, "too many cleanups");
    opened_ = true;
    if (install_signal_handlers(error) != 0) return -1;
    if (enter_raw_mode(error) != 0) return -1;
    if (open_wait_handles(error) != 0) return -1;
    if (start_curses(error) != 0) return -1;
    choose_colours();
    query_size();
    remember_restore_strings();
    return 0;
}

// Size changes and resumption wake the machine through the pipe; a stop
// gives the terminal back first.
int TerminalConsole::install_signal_handlers(std::string* error) {
    if (g_resize_pipe[0] < 0 && pipe2(g_resize_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        return fail_call(error, "cannot make a pipe");
    }
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = on_resize_signal;
    if (sigaction(SIGWINCH, &action, nullptr) != 0) return fail_call(error, "cannot handle SIGWINCH");
    action.sa_handler = on_continue_signal;
    if (sigaction(SIGCONT, &action, nullptr) != 0) return fail_call(error, "cannot handle SIGCONT");
    g_stopping_console = this;
    action.sa_handler = &TerminalConsole::on_stop_signal;
    if (sigaction(SIGTSTP, &action, nullptr) != 0) return fail_call(error, "cannot handle SIGTSTP");
    return 0;
}

int TerminalConsole::enter_raw_mode(std::string* error) {
    raw_modes_ = original_modes_;
    make_raw(&raw_modes_);
    if (set_modes(input_fd_, raw_modes_) != 0) return fail_call(error, "cannot set the terminal's modes");
    return 0;
}

// One descriptor that is readable when a key or a size change arrives.
int TerminalConsole::open_wait_handles(std::string* error) {
    read_fd_ = open_nonblocking(input_fd_);
    if (read_fd_ < 0) return fail_call(error, "cannot read the terminal");
    wait_fd_ = epoll_create1(EPOLL_CLOEXEC);
    if (wait_fd_ < 0) return fail_call(error, "cannot wait on the terminal");
    epoll_event event{};
    event.events = EPOLLIN;
    if (epoll_ctl(wait_fd_, EPOLL_CTL_ADD, read_fd_, &event) != 0 ||
        epoll_ctl(wait_fd_, EPOLL_CTL_ADD, g_resize_pipe[0], &event) != 0) {
        return fail_call(error, "cannot wait on the terminal");
    }
    return 0;
}

int TerminalConsole::start_curses(std::string* error) {
    // Curses takes its size from the terminal, never from LINES or COLUMNS.
    use_env(FALSE);
    use_tioctl(TRUE);
    curses_out_ = open_stream(output_fd_, "w");
    curses_in_ = open_stream(input_fd_, "r");
    if (!curses_out_ || !curses_in_) return fail_call(error, "cannot open the terminal for curses");
    SCREEN* screen = newterm(nullptr, curses_out_, curses_in_);
    if (!screen) screen = newterm("vt100", curses_out_, curses_in_);  // a type terminfo does not know
    if (!screen) return fail(error, "unknown terminal type (TERM)");
    screen_ = screen;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    typeahead(-1);  // waiting keys must never cut a screen update short
    leaveok(stdscr, FALSE);
    return 0;
}

void TerminalConsole::choose_colours() {
    monochrome_ = force_mono_ || !has_colors();
    if (monochrome_ || start_color() != OK) {
        monochrome_ = true;
        return;
    }
    colours_ = TerminalColours{COLORS, COLOR_PAIRS};
    if (!can_show_colours(colours_)) {
        monochrome_ = true;
        colours_ = {};
    }
    const int pairs = colour_pair_count(colours_);
    for (int pair = 1; pair <= pairs; ++pair) {
        int fg = 0, bg = 0;
        pair_colours(colours_, pair, &fg, &bg);
        init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
    }
    if (!monochrome_) {
        // Cells past the 80 x 25 page are black, like the PC's border.
        const CellStyle blank = style_for_attribute(0x07, false, colours_);
        wbkgdset(stdscr, static_cast<chtype>(' ') | COLOR_PAIR(blank.pair));
    }
}

void TerminalConsole::remember_restore_strings() {
    terminfo_string("sgr0", reset_attributes_, sizeof reset_attributes_);
    terminfo_string("cnorm", show_cursor_, sizeof show_cursor_);
    terminfo_string("rmcup", leave_alternate_, sizeof leave_alternate_);
    terminfo_cursor_address(rows_ - 1, 0, bottom_left_, sizeof bottom_left_);
}

void TerminalConsole::cleanup(void* self) {
    auto* console = static_cast<TerminalConsole*>(self);
    if (in_signal_cleanup()) console->restore_from_signal();
    else console->restore();
}

void TerminalConsole::restore() {
    if (!opened_ || restored_) return;
    restored_ = true;
    if (on_alternate_) {
        endwin();
        on_alternate_ = false;
    }
    // A terminal that refuses its modes back leaves nothing more to try.
    set_modes(input_fd_, original_modes_);
}

// Inside a signal handler curses cannot be used: the prepared strings and
// the saved modes are written directly. CAN first ends an escape sequence
// that the signal may have cut in half.
void TerminalConsole::restore_from_signal() {
    if (!opened_ || restored_) return;
    restored_ = true;
    give_back_terminal();
    // A terminal that refuses its modes back leaves nothing more to try.
    set_modes(input_fd_, original_modes_);
}

void TerminalConsole::give_back_terminal() {
    if (!on_alternate_) return;
    write_all(output_fd_, "\x18");
    write_all(output_fd_, reset_attributes_);
    write_all(output_fd_, show_cursor_);
    if (leave_alternate_[0] != '\0') {
        write_all(output_fd_, leave_alternate_);
    } else {
        write_all(output_fd_, bottom_left_);
        write_all(output_fd_, "\r\n");
    }
}

// A stop (SIGTSTP): the shell gets its terminal back as it was, then the
// process stops; at SIGCONT the console takes it again and redraws.
void TerminalConsole::on_stop_signal(int) {
    const int saved = errno;
    TerminalConsole* console = g_stopping_console;
    if (console && console->opened_ && !console->restored_) {
        console->give_back_terminal();
        set_modes(console->input_fd_, console->original_modes_);
    }
    // SIGSTOP, since a stop signal's default action is ignored in a process
    // group without a job-control shell.
    raise(SIGSTOP);
    g_resumed = 1;
    wake_machine();
    errno = saved;
}

void TerminalConsole::bell() {
    write_all(output_fd_, "\a");
}

// ---- Screen ---------------------------------------------------------------

void TerminalConsole::query_size() {
    winsize size{};
    if (ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows_ = size.ws_row;
        columns_ = size.ws_col;
    }
}

// The signals set their flags and write a byte that wakes a waiting
// machine; the byte is drained here.
void TerminalConsole::check_signals() {
    if (!g_resize_pending && !g_resumed) return;
    char drain[32];
    while (read(g_resize_pipe[0], drain, sizeof drain) > 0) {
    }
    if (!screen_ || restored_) return;
    bool redraw = false;
    if (g_resumed) {
        // Back from a stop: the shell had the terminal; take it again as
        // if the program's screen were shown for the first time.
        g_resumed = 0;
        set_modes(input_fd_, raw_modes_);
        if (on_alternate_) {
            endwin();
            on_alternate_ = false;
        }
        redraw = true;
    }
    if (g_resize_pending) {
        g_resize_pending = 0;
        // Keys typed while the notice hid the screen may still be unread
        // when the screen comes back: they were typed blind all the same.
        if (notice_shown_) drop_input();
        const int old_rows = rows_, old_columns = columns_;
        query_size();
        if (rows_ != old_rows || columns_ != old_columns) {
            resizeterm(rows_, columns_);
            terminfo_cursor_address(rows_ - 1, 0, bottom_left_, sizeof bottom_left_);
            redraw = true;
        }
    }
    if (!redraw) return;
    redraw_all_ = true;
    show();
}

void TerminalConsole::present(const pc::ScreenImage& image) {
    std::memcpy(image_, image.cells, sizeof image_);
    have_image_ = true;
    image_monochrome_ = image.monochrome;
    image_page_ = image.page;
    cursor_row_ = image.cursor_row;
    cursor_column_ = image.cursor_column;
    cursor_visible_ = image.cursor_visible;
    check_signals();
    show();
}

void TerminalConsole::leave_alternate_screen() {
    if (!on_alternate_) return;
    endwin();
    on_alternate_ = false;
}

void TerminalConsole::show() {
    if (!have_image_ || !screen_ || restored_) return;
    if (!image_monochrome_ && image_page_ == 0) {
        leave_alternate_screen();
        notice_shown_ = false;
        return;
    }
    const bool returning = !on_alternate_;
    if (rows_ < pc::Video::kRows || columns_ < pc::Video::kColumns) {
        draw_notice();
        return;
    }
    const bool everything = redraw_all_ || returning || notice_shown_;
    if (everything) {
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    draw_cells(everything);
    const bool visible = cursor_visible_ && cursor_row_ < pc::Video::kRows && cursor_column_ < pc::Video::kColumns;
    if (visible) wmove(stdscr, cursor_row_, cursor_column_);
    wnoutrefresh(stdscr);
    doupdate();
    on_alternate_ = true;
    redraw_all_ = false;
    notice_shown_ = false;
    const int state = visible ? 1 : 0;
    if (returning || state != cursor_state_) {
        curs_set(state);
        cursor_state_ = state;
    }
}

void TerminalConsole::draw_cells(bool everything) {
    for (int row = 0; row < pc::Video::kRows; ++row) {
        for (int column = 0; column < pc::Video::kColumns; ++column) {
            const int at = (row * pc::Video::kColumns + column) * 2;
            if (!everything && image_[at] == drawn_[at] && image_[at + 1] == drawn_[at + 1]) continue;
            const CellStyle style = style_for_attribute(image_[at + 1], image_monochrome_, colours_);
            attr_t attributes = A_NORMAL;
            if (style.bold) attributes |= A_BOLD;
            if (style.blink) attributes |= A_BLINK;
            if (style.reverse) attributes |= A_REVERSE;
            if (style.underline) attributes |= A_UNDERLINE;
            const wchar_t glyph[2] = {
                style.invisible ? L' ' : static_cast<wchar_t>(cp437_to_unicode(image_[at])), L'\0'};
            cchar_t cell;
            setcchar(&cell, glyph, attributes, static_cast<short>(style.pair), nullptr);
            mvwadd_wch(stdscr, row, column, &cell);
        }
    }
    std::memcpy(drawn_, image_, sizeof drawn_);
}

void TerminalConsole::draw_notice() {
    char size[48];
    std::snprintf(size, sizeof size, "This one is %d x %d.", columns_, rows_);
    const char* sentences[] = {"Zanthir needs a terminal of at least 80 x 25.", size, "Please make it larger."};
    char lines[9][96];
    int count = 0;
    for (const char* sentence : sentences) {
        int n = 0;
        word_wrap(sentence, columns_, lines + count, &n, 3);
        count += n;
    }
    werase(stdscr);
    const int top = rows_ > count ? (rows_ - count) / 2 : 0;
    for (int i = 0; i < count && top + i < rows_; ++i) {
        const int length = static_cast<int>(std::strlen(lines[i]));
        const int left = (columns_ - length) / 2;
        mvwaddnstr(stdscr, top + i, left > 0 ? left : 0, lines[i], columns_);
    }
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    on_alternate_ = true;
    notice_shown_ = true;
    curs_set(0);
    cursor_state_ = 0;
}

// ---- Keys -----------------------------------------------------------------

// The terminal went away: the program ends as at a hangup, unless a
// received copy holds the end back to keep what arrived; until then the
// terminal is no longer read or waited on.
void TerminalConsole::terminal_gone() {
    if (!hold_instead_of_ending(SIGHUP)) exit_after_signal(SIGHUP);
    if (gone_) return;
    gone_ = true;
    epoll_ctl(wait_fd_, EPOLL_CTL_DEL, read_fd_, nullptr);
}

void TerminalConsole::fill_input() {
    while (!gone_ && input_count_ < static_cast<int>(sizeof input_)) {
        pollfd p{read_fd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return;
        if (!(p.revents & POLLIN)) {
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) terminal_gone();
            return;
        }
        const ssize_t n = read(read_fd_, input_ + input_count_, sizeof input_ - static_cast<size_t>(input_count_));
        if (n > 0) {
            input_count_ += static_cast<int>(n);
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        terminal_gone();
        return;
    }
}

void TerminalConsole::drop_input() {
    do {
        fill_input();
        const bool full = input_count_ == static_cast<int>(sizeof input_);
        consume(input_count_);
        if (!full) return;
    } while (true);
}

void TerminalConsole::consume(int count) {
    std::memmove(input_, input_ + count, static_cast<size_t>(input_count_ - count));
    input_count_ -= count;
    partial_since_us_ = -1;
}

int TerminalConsole::read_key() {
    if (!opened_ || restored_) return -1;
    check_signals();
    const int64_t now = monotonic_us();
    if (now >= next_input_check_us_) {
        const int before = input_count_;
        fill_input();
        // More may be waiting behind a full buffer: look again at once.
        next_input_check_us_ = input_count_ > before ? now : now + kInputCheckUs;
    }
    if (notice_shown_) {
        // The program's screen is hidden: a key typed blind must not act
        // on it (the program itself runs on and serves the other machine).
        drop_input();
        return -1;
    }
    while (input_count_ > 0) {
        DecodedKey d = decode_key(input_, input_count_);
        if (d.match == KeyMatch::kPartial) {
            const int64_t waited_at = monotonic_us();
            if (partial_since_us_ < 0) partial_since_us_ = waited_at;
            if (waited_at - partial_since_us_ < kEscDelayUs) return -1;
            d = {KeyMatch::kMatch, single_byte_key(input_[0]), 1};  // nothing followed: a lone byte
        } else if (d.match == KeyMatch::kNoMatch) {
            d = {KeyMatch::kMatch, single_byte_key(input_[0]), 1};
        }
        consume(d.length);
        if (d.key != 0) return d.key;
    }
    return -1;
}

int64_t TerminalConsole::key_timeout_us() const {
    if (partial_since_us_ < 0) return -1;
    const int64_t left = kEscDelayUs - (monotonic_us() - partial_since_us_);
    return left > 0 ? left : 0;
}

}  // namespace host
