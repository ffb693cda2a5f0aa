// A virtual cable for tests: zanthir-cable started in a temporary folder of
// its own, with its two link paths, stopped with a signal; its counters are
// read from what it printed on exit.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

struct CableCounters {
    long long a_to_b = -1;   // bytes handed to B
    long long b_to_a = -1;
    long long garbled = -1;  // bytes that arrived at another speed than sent
    long long flipped = -1;  // bits flipped by noise
};

class CableProcess {
public:
    CableProcess() = default;
    ~CableProcess();  // stops a running cable and removes its folder
    CableProcess(const CableProcess&) = delete;
    CableProcess& operator=(const CableProcess&) = delete;

    // Starts the cable with these extra options (e.g. {"--noise", "0.01"})
    // and waits up to 10 s for its ready line. In a new temporary folder, or
    // again in the same folder and at the same paths after stop(). 0 or -1;
    // error_text() tells why.
    int start(const std::vector<std::string>& options = {});
    // Sends the signal, waits for the end (up to 10 s, then kills it), reads
    // the counters. The exit status, or -1 when it did not end by itself.
    int stop(int signal = SIGTERM);

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& folder() const { return folder_; }
    const std::string& path_a() const { return path_a_; }
    const std::string& path_b() const { return path_b_; }
    const std::string& ready_line() const { return ready_line_; }
    const CableCounters& counters() const { return counters_; }
    // What the cable printed on stderr, or why it did not start.
    const std::string& error_text() const { return error_text_; }

private:
    void read_stderr();

    pid_t pid_ = -1;
    int stdout_fd_ = -1;
    std::string folder_;
    std::string path_a_;
    std::string path_b_;
    std::string ready_line_;
    CableCounters counters_;
    std::string error_text_;
};

// Runs zanthir-cable with these arguments to its end (up to 10 s), in the
// folder given; for refusals. The exit status, or -1; stderr in output.
int run_cable_command(const std::vector<std::string>& args, const std::string& folder, std::string& output);

}  // namespace test
