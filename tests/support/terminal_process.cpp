/*
 * Runs a program on a pseudo-terminal, feeds what it writes to a libvterm screen, and lets a test
 * query that screen, wait on it and send input. start makes the emulator, the terminal and the
 * child process, in that order. After that, output is read only by pump, which the waits call in a
 * loop, and by send when the terminal's input is full. Reading updates the emulator, whose
 * callbacks set the cursor, screen and bell state and write answers back to the program. The
 * screen queries then show the cells as the last read left them.
 */
#include "support/terminal_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/colours.h"
#include "host/cp437.h"

extern char** environ;

namespace test {

namespace {

// Each branch puts the top bits in the lead byte and six bits in each byte after it: U+2500 has 2,
// 0x14 and 0 as its parts and becomes E2 94 80.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Code points of UTF-8 text; a broken sequence counts as U+FFFD.
std::vector<uint32_t> code_points(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        // The lead byte gives the length of the sequence; 0 marks a continuation byte (0x80 to
        // 0xBF) standing where a lead byte should be.
        int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding picks up again at the next lead byte.
            ++i;
            continue;
        }
        // The shift leaves the payload bits of the lead byte: for length 3 the mask is 0x0F, so E2
        // 94 80 starts with 2, goes to 0x94 and ends as 0x2500.
        uint32_t cp = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k) cp = cp << 6 | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(length);
    }
    return out;
}

// The default test comes first, since libvterm marks a default colour with a flag apart from its
// indexed or RGB kind. RGB colours have no palette number to map and give -1 as well.
int pc_colour(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;
    return host::terminal_to_pc_colour(c.indexed.idx);
}

// Cuts at the first '=', so a value may contain more of them; an entry without one is all name.
std::string env_name(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

constexpr int64_t kRecheckMs = 20;

// Rounds up, because the cast drops the fraction: with 0.4 ms left the result is 1, and poll does
// not spin with a timeout of 0. Just past the deadline the cast can also give 0 and the result 1,
// which is why wait_until compares the clock as well.
int64_t ms_until(TerminalProcess::Clock::time_point deadline) {
    const auto left = deadline - TerminalProcess::Clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    return ms < 0 ? 0 : ms + 1;
}

}  // namespace

// libvterm takes plain functions and a user pointer, so these are static and get the
// TerminalProcess as self. The struct stays outside the unnamed namespace because the class names
// test::TerminalCallbacks as its friend; inside, it would be another type without access to the
// private fields.
struct TerminalCallbacks {
    static void output(const char* bytes, size_t length, void* self) {
        // The emulator's answers to the program's queries go back to it.
        auto* t = static_cast<TerminalProcess*>(self);
        if (t->master_ >= 0 && write(t->master_, bytes, length) < 0) {
            // A program that stopped reading gets no answer.
        }
    }
    static int property(VTermProp prop, VTermValue* value, void* self) {
        auto* t = static_cast<TerminalProcess*>(self);
        if (prop == VTERM_PROP_CURSORVISIBLE) t->cursor_visible_ = value->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) t->alternate_screen_ = value->boolean != 0;
        return 1;
    }
    static int bell(void* self) {
        ++static_cast<TerminalProcess*>(self)->bells_;
        return 1;
    }
};

namespace {

// The entries are matched by position, so their order must be that of VTermScreenCallbacks.
// libvterm keeps the pointer, not a copy, so the table must outlive every emulator.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr,                       // damage
    nullptr,                       // moverect
    nullptr,                       // movecursor
    TerminalCallbacks::property,   // settermprop
    TerminalCallbacks::bell,       // bell
    nullptr,                       // resize
    nullptr,                       // sb_pushline
    nullptr,                       // sb_popline
};

}  // namespace

// The order is defaults, swap, bold. Plain default colours give 0x07, reverse gives 0x70, and bold
// with reverse gives 0x78, since bold brightens whichever colour ends up in front. The background
// keeps only three bits, because bit 7 is needed for blink.
uint8_t ScreenCell::pc_attribute() const {
    int fg = foreground < 0 ? 7 : foreground;
    int bg = background < 0 ? 0 : background;
    if (reverse) {
        const int t = fg;
        fg = bg;
        bg = t;
    }
    if (bold && fg < 8) fg += 8;
    return static_cast<uint8_t>(fg | (bg & 7) << 4 | (blink ? 0x80 : 0));
}

std::string key_bytes(Key key) {
    switch (key) {
    case Key::kUp: return "\x1b[A";
    case Key::kDown: return "\x1b[B";
    case Key::kRight: return "\x1b[C";
    case Key::kLeft: return "\x1b[D";
    case Key::kHome: return "\x1b[H";
    case Key::kEnd: return "\x1b[F";
    case Key::kPgUp: return "\x1b[5~";
    case Key::kPgDn: return "\x1b[6~";
    case Key::kInsert: return "\x1b[2~";
    case Key::kDelete: return "\x1b[3~";
    case Key::kBackspace: return "\x7f";
    case Key::kEnter: return "\r";
    case Key::kEsc: return "\x1b";
    case Key::kTab: return "\t";
    case Key::kF1: return "\x1bOP";
    case Key::kF2: return "\x1bOQ";
    case Key::kF3: return "\x1bOR";
    case Key::kF4: return "\x1bOS";
    case Key::kF5: return "\x1b[15~";
    case Key::kF6: return "\x1b[17~";
    case Key::kF7: return "\x1b[18~";
    case Key::kF8: return "\x1b[19~";
    case Key::kF9: return "\x1b[20~";
    case Key::kF10: return "\x1b[21~";
    }
    // Reached only by a value with no case above. With no default label, a compiler that checks
    // enums can warn when a new key is left out.
    return "";
}

TerminalProcess::TerminalProcess() = default;

TerminalProcess::~TerminalProcess() {
    // A process already reaped must not be signalled, as its number may belong to another by now.
    // The waitpid after the kill blocks until the child is gone, so no zombie stays behind.
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    for (int fd : {master_, slave_, stderr_, pidfd_}) {
        if (fd >= 0) close(fd);
    }
    // This frees the screen too, which belongs to the emulator.
    if (vt_) vterm_free(vt_);
}

// Uses errno, so it must be called before anything else can change it. The -1 lets start return
// the result directly.
int TerminalProcess::fail(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
    return -1;
}

int TerminalProcess::start(const std::string& program, const TerminalOptions& options) {
    if (pid_ > 0) {
        error_ = "already started";
        return -1;
    }
    rows_ = options.rows;
    columns_ = options.columns;
    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, TerminalCallbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    // Without the second buffer the screen layer cannot switch to the alternate screen.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
    vterm_screen_reset(screen_, 1);

    // O_NOCTTY keeps the terminal from becoming the test's own controlling terminal. O_CLOEXEC
    // keeps this end out of the program, which would otherwise hold it open and spoil hang_up.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return fail("posix_openpt");
    char slave_path[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, slave_path, sizeof slave_path) != 0) {
        return fail("pty");
    }
    slave_ = open(slave_path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return fail(std::string("open ") + slave_path);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    // Set before the fork, so the program finds the right size when it first asks.
    ioctl(master_, TIOCSWINSZ, &size);
    // read_available reads until nothing is left, which would block forever on a blocking
    // descriptor.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    int error_pipe[2] = {-1, -1};
    if (!options.stderr_on_terminal && pipe2(error_pipe, O_CLOEXEC) != 0) return fail("pipe");

    // Everything the child needs is made before fork: after it, only
    // async-signal-safe calls.
    std::vector<std::string> args{program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<std::string> added{"TERM=" + options.term, "LC_ALL=C.UTF-8"};
    added.insert(added.end(), options.env.begin(), options.env.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = env_name(entry);
        // Many terminal programs and libraries trust these two variables over the terminal's real
        // size, which would also defeat resize.
        if (name == "LINES" || name == "COLUMNS") continue;
        bool replaced = false;
        for (const std::string& a : added) replaced = replaced || env_name(a) == name;
        if (!replaced) env.push_back(entry);
    }
    for (const std::string& a : added) {
        // A later addition replaces an earlier one of the same name, so a TERM entry in
        // options.env wins over options.term.
        for (auto it = env.begin(); it != env.end();) it = env_name(*it) == env_name(a) ? env.erase(it) : it + 1;
        env.push_back(a);
    }
    // These arrays point into the strings of args and env, so neither may change from here until
    // the exec.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* cwd = options.cwd.empty() ? nullptr : options.cwd.c_str();

    pid_ = fork();
    if (pid_ < 0) return fail("fork");
    if (pid_ == 0) {
        // Only a session leader without a controlling terminal can take one, so this must come
        // before the terminal is opened and claimed.
        setsid();
        const int tty = open(slave_path, O_RDWR);
        // _exit skips the exit handlers and buffered output copied from the test. A failure in the
        // child shows up as exit status 127, not as an error from start.
        if (tty < 0) _exit(127);
        ioctl(tty, TIOCSCTTY, 0);
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(options.stderr_on_terminal ? tty : error_pipe[1], 2);
        // The copies on 0 to 2 stay open across the exec. If the terminal was itself opened as one
        // of those numbers, closing it would take away a standard stream.
        if (tty > 2) close(tty);
        sigset_t none;
        sigemptyset(&none);
        // The signal mask and ignored signals survive an exec, so both are reset to keep the test
        // runner's settings from changing how the program behaves.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
        if (cwd && chdir(cwd) != 0) _exit(127);
        // This comes after the chdir, so a relative program path is looked up from options.cwd.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // With the test's copy of the write end closed, the pipe can reach its end once the program's
    // side is closed.
    if (error_pipe[1] >= 0) close(error_pipe[1]);
    stderr_ = error_pipe[0];
    if (stderr_ >= 0) fcntl(stderr_, F_SETFL, fcntl(stderr_, F_GETFL) | O_NONBLOCK);
    // Lets poll wake as soon as the process ends. Where the call is not supported it gives -1, and
    // the regular recheck notices the end instead.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    return 0;
}

// ---- The screen -----------------------------------------------------------

ScreenCell TerminalProcess::cell(int row, int column) const {
    ScreenCell c;
    // Before start, or outside the screen, the answer is a default blank cell.
    if (!screen_ || row < 0 || row >= rows_ || column < 0 || column >= columns_) return c;
    VTermScreenCell v;
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &v);
    // An untouched cell holds 0 and counts as a space, so texts compare equal whether blanks were
    // written or not. Combining characters after the first code point are dropped.
    c.code_point = v.chars[0] == 0 ? ' ' : v.chars[0];
    c.cp437 = host::unicode_to_cp437(c.code_point);
    c.foreground = pc_colour(v.fg, true);
    c.background = pc_colour(v.bg, false);
    c.bold = v.attrs.bold;
    c.blink = v.attrs.blink;
    c.reverse = v.attrs.reverse;
    c.underline = v.attrs.underline != 0;
    return c;
}

// Stops at the right edge instead of going on in the next row, so the result can have fewer
// characters than asked for.
std::string TerminalProcess::text(int row, int column, int length) const {
    std::string out;
    for (int i = 0; i < length && column + i < columns_; ++i) append_utf8(out, cell(row, column + i).code_point);
    return out;
}

std::string TerminalProcess::row_text(int row) const {
    return text(row, 0, columns_);
}

std::string TerminalProcess::cp437_text(int row, int column, int length) const {
    std::string out;
    for (int i = 0; i < length && column + i < columns_; ++i) {
        const int b = cell(row, column + i).cp437;
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

// An empty text is never found, and a match must lie within one row. On failure row and column are
// left as they were.
bool TerminalProcess::find_text(const std::string& wanted, int* row, int* column) const {
    const std::vector<uint32_t> cps = code_points(wanted);
    if (cps.empty()) return false;
    for (int r = 0; r < rows_; ++r) {
        std::vector<uint32_t> line;
        for (int c = 0; c < columns_; ++c) line.push_back(cell(r, c).code_point);
        // Comparing code points instead of bytes makes the index in line the screen column.
        for (size_t c = 0; c + cps.size() <= line.size(); ++c) {
            if (std::equal(cps.begin(), cps.end(), line.begin() + static_cast<long>(c))) {
                if (row) *row = r;
                if (column) *column = static_cast<int>(c);
                return true;
            }
        }
    }
    return false;
}

int TerminalProcess::cursor_row() const {
    VTermPos pos{0, 0};
    if (vt_) vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

int TerminalProcess::cursor_column() const {
    VTermPos pos{0, 0};
    if (vt_) vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

std::string TerminalProcess::dump() const {
    std::string out = "screen " + std::to_string(rows_) + "x" + std::to_string(columns_) + ", cursor (" +
                      std::to_string(cursor_row()) + "," + std::to_string(cursor_column()) + ") " +
                      (cursor_visible_ ? "visible" : "hidden") + ", " +
                      (alternate_screen_ ? "alternate screen" : "main screen") + ", process " +
                      (exited_ ? "exited with " + std::to_string(exit_status_) : std::string("running")) + "\n";
    for (int r = 0; r < rows_; ++r) {
        std::string line = row_text(r);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        char number[16];
        std::snprintf(number, sizeof number, "%2d|", r);
        out += number + line + "\n";
    }
    if (!error_output_.empty()) out += "standard error:\n" + error_output_;
    return out;
}

// ---- Waiting --------------------------------------------------------------

void TerminalProcess::reap() {
    if (pid_ <= 0 || exited_) return;
    int status = 0;
    // WNOHANG returns 0 while the process still runs. Once it is reaped, exited_ stops further
    // waitpid calls.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return;
    exited_ = true;
    // Follows the shell's custom: a process killed by SIGKILL (9) gives 137.
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Reads what is there; true when anything came.
bool TerminalProcess::read_available() {
    bool any = false;
    char buffer[8192];
    for (;;) {
        const ssize_t n = master_ >= 0 ? read(master_, buffer, sizeof buffer) : -1;
        // Stops at the end of the data, when nothing is there for now, and on an error alike; the
        // end of the process is left to reap.
        if (n <= 0) break;
        vterm_input_write(vt_, buffer, static_cast<size_t>(n));
        // Only terminal output is counted, so wait_quiet does not take standard error for
        // activity.
        bytes_received_ += static_cast<uint64_t>(n);
        any = true;
    }
    for (;;) {
        const ssize_t n = stderr_ >= 0 ? read(stderr_, buffer, sizeof buffer) : -1;
        if (n <= 0) break;
        error_output_.append(buffer, static_cast<size_t>(n));
        any = true;
    }
    return any;
}

// The order matters: the process may write and end between the first read and reap, so a second
// read follows before a wait gives up on an ended process.
void TerminalProcess::pump() {
    read_available();
    reap();
    if (exited_) read_available();  // what it wrote before it ended
}

// Each round reads first and tests afterwards, so output already there counts even when the
// deadline has passed.
bool TerminalProcess::wait_until(const std::function<bool()>& condition, Clock::time_point deadline) {
    if (!vt_) return false;
    for (;;) {
        pump();
        if (condition()) return true;
        if (exited_) return false;  // all output is read: nothing will change
        const int64_t left = ms_until(deadline);
        if (left <= 0 || Clock::now() >= deadline) return false;
        pollfd fds[3];
        int n = 0;
        // poll skips a negative descriptor, so after hang_up this entry does no harm.
        fds[n++] = pollfd{master_, POLLIN, 0};
        if (stderr_ >= 0) fds[n++] = pollfd{stderr_, POLLIN, 0};
        if (pidfd_ >= 0) fds[n++] = pollfd{pidfd_, POLLIN, 0};
        // Conditions on things other than output (a file the program
        // writes, the terminal's modes) are looked at again every 20 ms.
        const int64_t wait_ms = left < kRecheckMs ? left : kRecheckMs;
        poll(fds, static_cast<nfds_t>(n), static_cast<int>(wait_ms));
    }
}

bool TerminalProcess::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return wait_until(condition, Clock::now() + timeout);
}

bool TerminalProcess::wait_for_text(int row, int column, const std::string& wanted,
                                    std::chrono::milliseconds timeout) {
    // Counted in code points, because text takes a number of cells: a box-drawing line character
    // is three bytes but one cell.
    const size_t length = code_points(wanted).size();
    return wait_until([&] { return text(row, column, static_cast<int>(length)) == wanted; }, timeout);
}

bool TerminalProcess::wait_for_text_anywhere(const std::string& wanted, std::chrono::milliseconds timeout) {
    return wait_until([&] { return find_text(wanted); }, timeout);
}

bool TerminalProcess::wait_for_exit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return false;
    // The condition is tried only after pump, which has then drained the last output.
    return wait_until([&] { return exited_; }, timeout);
}

bool TerminalProcess::wait_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // New output starts the quiet time afresh: with 100 ms of quiet, output at 60 ms moves the
        // end to about 160 ms.
        const auto quiet_until = Clock::now() + quiet;
        const auto until = quiet_until < deadline ? quiet_until : deadline;
        const uint64_t before = bytes_received_;
        wait_until([&] { return bytes_received_ != before; }, until);
        // With no new output the wait ended for one of three reasons: the process ended or the
        // quiet time passed, both true, or the deadline cut the quiet time short, which is false.
        if (bytes_received_ == before) return exited_ || Clock::now() >= quiet_until;
        if (Clock::now() >= deadline) return false;
    }
}

// ---- Input ----------------------------------------------------------------

void TerminalProcess::send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size() && master_ >= 0) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return;
        // The terminal's input is full: let the program read (and draw).
        pollfd p{master_, POLLOUT, 0};
        // The program may itself be stuck writing to a full terminal; without this read neither
        // side could go on.
        read_available();
        poll(&p, 1, 20);
    }
}

void TerminalProcess::send_key(Key key) {
    send(key_bytes(key));
}

// Needs a started terminal. The emulator and the kernel's terminal change together, before more
// output is read, so the redraw lands on a screen of the new size.
void TerminalProcess::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

void TerminalProcess::send_signal(int signal_number) {
    // Goes to the program's process alone, not to its children.
    if (pid_ > 0 && !exited_) kill(pid_, signal_number);
}

void TerminalProcess::hang_up() {
    if (master_ >= 0) close(master_);
    // With -1 here, later reads and sends do nothing and the destructor does not close the number
    // again.
    master_ = -1;
}

// ---- The process ----------------------------------------------------------

bool TerminalProcess::running() {
    reap();
    return pid_ > 0 && !exited_;
}

bool TerminalProcess::terminal_in_line_mode() const {
    termios t{};
    // Asks through slave_, which stays open after the program ends, so the modes it left behind
    // can still be read.
    if (slave_ < 0 || tcgetattr(slave_, &t) != 0) return false;
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

}  // namespace test
