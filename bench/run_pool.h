// Runs of a benchmark that go on at once: each in a child process of its
// own (with its own cable and programs, in a fresh directory, with its own
// state directory), all started together and collected as they end. A run
// still going at its limit is ended, with everything it started, and counts
// as given up.
#pragma once

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench_basics.h"

namespace bench {

// What one run found. `values` carry what a kind of run measures besides
// its time (for a resumed copy: where it was cut, and the first part's time).
struct RunResult {
    bool ok = false;
    bool over_limit = false;  // ended at the limit: given up
    double seconds = 0;
    double values[2] = {0, 0};
};

struct PoolRun {
    using Body = std::function<RunResult(const std::string& directory)>;
    PoolRun(Body work, double limit) : body(std::move(work)), limit_seconds(limit) {}

    // In the child, in its own directory: does the work and says how it went.
    Body body;
    double limit_seconds = 0;
    RunResult result;
    // The parent's hold on the child.
    pid_t pid = -1;
    int pipe_fd = -1;
    double started = 0;
    std::string directory;
};

// The process groups of the runs going on, for a benchmark that is
// interrupted: its runs are in groups of their own, which the terminal's
// Ctrl-C does not reach, so they end with it here.
inline std::vector<pid_t>& running_groups() {
    static std::vector<pid_t> groups;
    return groups;
}

inline void end_runs_and_exit(int signal_number) {
    for (pid_t group : running_groups()) {
        if (group > 0) kill(-group, SIGKILL);
    }
    _exit(128 + signal_number);
}

// Runs every body at once and fills in each result. The children put
// themselves in process groups of their own, so that a run ended at its
// limit takes its cable and programs with it.
inline void run_all(std::vector<PoolRun>& runs) {
    running_groups().reserve(runs.size());  // the handler never sees it grow
    for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, end_runs_and_exit);
    for (PoolRun& r : runs) {
        char dir[] = "/tmp/zanthir-bench-run-XXXXXX";
        if (!mkdtemp(dir)) continue;
        r.directory = dir;
        int fds[2];
        if (pipe(fds) != 0) continue;
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
            close(fds[0]);
            // Kept parts and the default printer file go here, never to the user's own.
            setenv("XDG_STATE_HOME", (r.directory + "/state").c_str(), 1);
            const RunResult result = r.body(r.directory);
            (void)!write(fds[1], &result, sizeof result);
            _exit(0);
        }
        close(fds[1]);
        if (pid > 0) {
            setpgid(pid, pid);
            running_groups().push_back(pid);
        }
        r.pid = pid;
        r.pipe_fd = fds[0];
        r.started = now();
    }
    for (;;) {
        std::vector<pollfd> waiting;
        for (PoolRun& r : runs) {
            if (r.pipe_fd >= 0) waiting.push_back({r.pipe_fd, POLLIN, 0});
        }
        if (waiting.empty()) break;
        poll(waiting.data(), waiting.size(), 1000);
        for (PoolRun& r : runs) {
            if (r.pipe_fd < 0) continue;
            pollfd p{r.pipe_fd, POLLIN, 0};
            const bool ended = poll(&p, 1, 0) == 1;
            const bool over = !ended && now() - r.started > r.limit_seconds;
            if (!ended && !over) continue;
            if (ended && read(r.pipe_fd, &r.result, sizeof r.result) != static_cast<ssize_t>(sizeof r.result)) {
                r.result = RunResult{};
                r.result.seconds = now() - r.started;
            }
            if (over) {
                r.result = RunResult{};
                r.result.over_limit = true;
                r.result.seconds = r.limit_seconds;
            }
            close(r.pipe_fd);
            r.pipe_fd = -1;
            kill(-r.pid, SIGKILL);  // whatever of the run is left
            waitpid(r.pid, nullptr, 0);
            for (pid_t& group : running_groups()) {
                if (group == r.pid) group = -1;
            }
            const std::string cleanup = "rm -rf '" + r.directory + "'";
            (void)!std::system(cleanup.c_str());
        }
    }
}

}  // namespace bench
