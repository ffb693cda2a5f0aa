#include "host/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/helper_thread.h"

extern char** environ;

namespace host {

namespace {

// Starts /bin/sh -c command with its standard input on a new pipe and its
// output thrown away, so that it never writes over the program's screen.
int spawn_command(const std::string& command, pid_t* child) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) < 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    const int r = posix_spawn(child, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe_fds[0]);
    if (r != 0) {
        ::close(pipe_fds[1]);
        return -1;
    }
    return pipe_fds[1];
}

// Writes one byte. A command that has gone away must not end the program
// with SIGPIPE: the signal is held back for this thread and taken away.
bool write_byte(int fd, uint8_t byte) {
    sigset_t pipe_signal, old;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old);
    ssize_t n;
    do {
        n = ::write(fd, &byte, 1);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && errno == EPIPE) {
        const timespec zero{0, 0};
        sigtimedwait(&pipe_signal, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return n == 1;
}

void end_output(int fd, pid_t child) {
    if (fd >= 0) ::close(fd);
    if (child > 0) {
        int status;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace

JobPrinter::JobPrinter(Kind kind, std::string target, std::chrono::milliseconds pause)
    : kind_(kind), target_(std::move(target)), pause_(pause), watcher_(start_helper_thread([this] { watch(); })) {}

JobPrinter::~JobPrinter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    watcher_.join();
    end_output(fd_, child_);
}

void JobPrinter::start_job() {
    job_ = true;
    ++jobs_;
    if (kind_ == kFile) {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    } else {
        fd_ = spawn_command(target_, &child_);
    }
    wake_.notify_all();
}

void JobPrinter::put(uint8_t byte) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!job_) start_job();
    last_byte_ = std::chrono::steady_clock::now();
    if (fd_ >= 0 && !write_byte(fd_, byte)) {
        // The output failed (a full disk, a command that has ended): the rest
        // of this job is lost, the next job tries again.
        ::close(fd_);
        fd_ = -1;
    }
}

bool JobPrinter::job_open() {
    std::lock_guard<std::mutex> lock(mutex_);
    return job_;
}

int JobPrinter::jobs_started() {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_;
}

// Sleeps until a job starts, then until the pause after its last byte has
// passed; ends the job there. The command is waited for without the lock,
// so that printing the next job never waits for the last one to finish.
void JobPrinter::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (!job_) {
            wake_.wait(lock);
            continue;
        }
        const auto deadline = last_byte_ + pause_;
        if (std::chrono::steady_clock::now() < deadline) {
            wake_.wait_until(lock, deadline);
            continue;
        }
        const int fd = fd_;
        const pid_t child = child_;
        fd_ = -1;
        child_ = -1;
        job_ = false;
        lock.unlock();
        end_output(fd, child);
        lock.lock();
    }
}

std::unique_ptr<pc::Printer> make_printer(const std::string& target, std::string* error,
                                          std::chrono::milliseconds pause) {
    if (!target.empty() && target[0] == '|') {
        const std::string command = target.substr(1);
        if (command.find_first_not_of(" \t") == std::string::npos) {
            if (error) *error = "printer command is empty";
            return nullptr;
        }
        return std::make_unique<JobPrinter>(JobPrinter::kCommand, command, pause);
    }
    if (target.empty()) {
        if (error) *error = "printer file name is empty";
        return nullptr;
    }
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        const int reason = S_ISDIR(st.st_mode) ? EISDIR : access(target.c_str(), W_OK) < 0 ? errno : 0;
        if (reason != 0) {
            if (error) *error = "printer file cannot be written: " + target + ": " + std::strerror(reason);
            return nullptr;
        }
    } else {
        const size_t slash = target.rfind('/');
        const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
        const int reason = ::stat(directory.c_str(), &st) < 0 ? errno
                           : !S_ISDIR(st.st_mode)              ? ENOTDIR
                           : access(directory.c_str(), W_OK) < 0 ? errno
                                                                 : 0;
        if (reason != 0) {
            if (error) *error = "printer file cannot be created: " + target + ": " + std::strerror(reason);
            return nullptr;
        }
    }
    return std::make_unique<JobPrinter>(JobPrinter::kFile, target, pause);
}

}  // namespace host
