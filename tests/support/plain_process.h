// A program run with no terminal at all, as a service manager or a script
// runs it: standard input from a file (/dev/null by default), standard
// output and standard error caught in files, its own process group. For
// zanthir serve and the one-shot commands.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace test {

class PlainProcess {
public:
    PlainProcess();
    ~PlainProcess();  // kills a process still running, removes the files
    PlainProcess(const PlainProcess&) = delete;
    PlainProcess& operator=(const PlainProcess&) = delete;

    // 0, or -1 when the program could not be started.
    int start(const std::string& program, const std::vector<std::string>& args,
              const std::string& input = "/dev/null");
    // True once it has ended (within the timeout).
    bool wait_for_exit(std::chrono::milliseconds timeout);
    // The exit status, 128 + the signal that ended it, or -1 while running.
    int exit_status() const { return status_; }
    bool running() const { return pid_ > 0 && status_ < 0; }
    int signal(int signal_number) const;
    pid_t pid() const { return pid_; }
    // What it wrote so far.
    std::string out() const;
    std::string err() const;
    // Waits until standard error holds the text; false at the timeout or
    // when the process ended without it.
    bool wait_for_err(const std::string& text, std::chrono::milliseconds timeout);

private:
    std::string folder_;
    pid_t pid_ = -1;
    int status_ = -1;
};

}  // namespace test
