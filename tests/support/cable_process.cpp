/*
 * Runs the cable program as a child process and collects what it prints. Starting it makes the
 * temporary folder once, launches the child there and reads a pipe until the ready line arrives or
 * time runs out. Stopping signals the child, reaps it and only then reads its stderr file, from
 * which the counters are taken. A separate one-shot call runs the program to its end in a folder
 * of the caller's, using the same launch and wait helpers.
 */
#include "support/cable_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace test {

namespace {

constexpr int kWaitMs = 10000;

// Starts the cable with stdout to a pipe (or /dev/null) and stderr to a
// file; the child runs in folder. The child's pid, or -1.
pid_t spawn_cable(const std::vector<std::string>& args, const std::string& folder, const std::string& stderr_path,
                  int* stdout_read) {
    std::vector<std::string> all = {ZANTHIR_CABLE_BIN};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings in all, so all must not change after this point.
    // Everything is built before the fork, leaving the child little to do but exec.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2] = {-1, -1};
    // O_CLOEXEC keeps the pipe's own descriptors out of the exec'd program. The copy that dup2
    // puts on descriptor 1 does not carry the flag and stays open.
    if (stdout_read && pipe2(out, O_CLOEXEC) != 0) return -1;
    const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null_out = open("/dev/null", O_WRONLY);
        dup2(stdout_read ? out[1] : null_out, 1);
        dup2(err, 2);
        // A blocked-signal mask survives exec. Without clearing it, a signal blocked in the test
        // process would stay blocked in the cable, and stop() could time out.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // _exit leaves without flushing stdio buffers copied from the parent. A failed chdir shows
        // up as status 126, a failed exec as 127.
        if (chdir(folder.c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (err >= 0) close(err);
    if (stdout_read) {
        // The parent must drop its write end, or read() would not see end of file when the child
        // dies and start() would sit out its whole wait.
        close(out[1]);
        if (pid < 0) close(out[0]);
        else *stdout_read = out[0];
    }
    return pid;
}

// Waits for the child to end, up to timeout_ms. The exit status, -1 after a
// signal, or -2 when it is still running.
int wait_for_exit(pid_t pid, int timeout_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        // WNOHANG makes this a poll every 5 ms, which is what allows a timeout. After -2 the child
        // is not yet reaped, and the caller has to kill it and wait for it.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() > until) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

long long counter(const std::string& text, const std::string& name) {
    // Takes the last "name=" in the text, so a later report wins over an earlier one. The number
    // ends at the first non-digit; -1 means the name was not found.
    const size_t at = text.rfind(name + "=");
    if (at == std::string::npos) return -1;
    return std::atoll(text.c_str() + at + name.size() + 1);
}

}  // namespace

CableProcess::~CableProcess() {
    // The child has to end before its folder goes, since it runs there and stop() reads cable.err
    // from it.
    if (running()) stop();
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

int CableProcess::start(const std::vector<std::string>& options) {
    if (running()) {
        error_text_ = "the cable is already running";
        return -1;
    }
    if (folder_.empty()) {
        // A writable array, because mkdtemp replaces the X's in place.
        char templ[] = "/tmp/zanthir-cable-test-XXXXXX";
        if (!mkdtemp(templ)) {
            error_text_ = "cannot make a temporary folder";
            return -1;
        }
        folder_ = templ;
        path_a_ = folder_ + "/com-a";
        path_b_ = folder_ + "/com-b";
    }
    std::vector<std::string> args = {path_a_, path_b_};
    args.insert(args.end(), options.begin(), options.end());
    counters_ = CableCounters{};
    ready_line_.clear();
    pid_ = spawn_cable(args, folder_, folder_ + "/cable.err", &stdout_fd_);
    if (pid_ < 0) {
        error_text_ = "cannot start " ZANTHIR_CABLE_BIN;
        return -1;
    }
    // The ready line comes once both links exist.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    std::string seen;
    while (seen.find('\n') == std::string::npos) {
        // The time left is worked out afresh on each pass, so output arriving in pieces cannot
        // stretch the overall limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{stdout_fd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[256];
        const ssize_t n = read(stdout_fd_, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<size_t>(n));
    }
    const size_t end = seen.find('\n');
    if (end == std::string::npos || seen.compare(0, 6, "ready ") != 0) {
        // stop() has to come first: it fills error_text_ with the child's stderr, which the next
        // line then wraps into the message.
        stop(SIGKILL);
        error_text_ = "no ready line (stdout: \"" + seen + "\", stderr: \"" + error_text_ + "\")";
        return -1;
    }
    ready_line_ = seen.substr(0, end);
    return 0;
}

int CableProcess::stop(int signal) {
    if (!running()) return -1;
    kill(pid_, signal);
    int status = wait_for_exit(pid_, kWaitMs);
    if (status == -2) {
        // SIGKILL cannot be caught, so the blocking waitpid that follows ends and leaves no
        // zombie.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        status = -1;
    }
    // From here running() is false, so a second stop() returns -1 without signalling a pid that
    // may have been reused. The folder and paths stay for another start().
    pid_ = -1;
    if (stdout_fd_ >= 0) close(stdout_fd_);
    stdout_fd_ = -1;
    read_stderr();
    return status;
}

void CableProcess::read_stderr() {
    error_text_ = read_text(folder_ + "/cable.err");
    counters_.a_to_b = counter(error_text_, "a_to_b");
    counters_.b_to_a = counter(error_text_, "b_to_a");
    counters_.garbled = counter(error_text_, "garbled");
    counters_.flipped = counter(error_text_, "flipped");
}

int run_cable_command(const std::vector<std::string>& args, const std::string& folder, std::string& output) {
    const std::string err_path = folder + "/command.err";
    const pid_t pid = spawn_cable(args, folder, err_path, nullptr);
    if (pid < 0) return -1;
    int status = wait_for_exit(pid, kWaitMs);
    if (status == -2) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        status = -1;
    }
    // Read only after the child has ended, so its output is complete. When the launch itself
    // fails, output is left as it was.
    output = read_text(err_path);
    return status;
}

}  // namespace test
