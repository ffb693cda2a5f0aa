// Starting the virtual cable from a benchmark.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Starts zanthir-cable with links at a and b and the options given (such as
// {"--noise", "1e-6", "--seed", "1"}) and waits (up to 10 s) for its ready
// line. The cable's pid, or -1.
inline pid_t start_cable(const std::string& a, const std::string& b, const std::vector<std::string>& options = {}) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        const int quiet = open("/dev/null", O_WRONLY);  // its counters are not the benchmark's
        if (quiet >= 0) dup2(quiet, 2);
        std::vector<const char*> argv = {"zanthir-cable", a.c_str(), b.c_str()};
        for (const std::string& o : options) argv.push_back(o.c_str());
        argv.push_back(nullptr);
        execv(ZANTHIR_CABLE_BIN, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(out[1]);
    char line[512];
    pollfd p{out[0], POLLIN, 0};
    const bool ready = pid > 0 && poll(&p, 1, 10000) == 1 && read(out[0], line, sizeof line) > 0;
    close(out[0]);
    if (!ready && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}
