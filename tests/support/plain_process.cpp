#include "support/plain_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/host_files.h"

namespace test {

PlainProcess::PlainProcess() {
    char folder[] = "/tmp/zanthir-plain-XXXXXX";
    if (mkdtemp(folder) != nullptr) folder_ = folder;
}

PlainProcess::~PlainProcess() {
    if (running()) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

int PlainProcess::start(const std::string& program, const std::vector<std::string>& args, const std::string& input) {
    if (folder_.empty()) return -1;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string out_path = folder_ + "/out";
    const std::string err_path = folder_ + "/err";
    status_ = -1;
    pid_ = fork();
    if (pid_ < 0) return -1;
    if (pid_ == 0) {
        // No controlling terminal: a session (and process group) of its own.
        setsid();
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return 0;
}

bool PlainProcess::wait_for_exit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return false;
    if (status_ >= 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int PlainProcess::signal(int signal_number) const {
    return pid_ > 0 ? kill(pid_, signal_number) : -1;
}

std::string PlainProcess::out() const {
    return read_host_file(folder_ + "/out");
}

std::string PlainProcess::err() const {
    return read_host_file(folder_ + "/err");
}

bool PlainProcess::wait_for_err(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (err().find(text) != std::string::npos) return true;
        if (!running() || std::chrono::steady_clock::now() >= deadline) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return err().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace test
