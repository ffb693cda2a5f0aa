// Benchmark: the CPU share of an idle zanthir at its main menu (it polls the
// keyboard and the receive queue) over 5 seconds. Goal: under 1% of a core.
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "process_cpu.h"

namespace {

// Reads and discards the program's screen output so it never blocks.
void drain(int fd, std::chrono::steady_clock::time_point until) {
    char buf[4096];
    while (std::chrono::steady_clock::now() < until) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{0, 100000};
        if (select(fd + 1, &set, nullptr, nullptr, &tv) > 0 && read(fd, buf, sizeof buf) <= 0) return;
    }
}

}  // namespace

int main() {
    char dir[] = "/tmp/zanthir-bench-idle-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    winsize ws{25, 80, 0, 0};
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return 1;
    if (pid == 0) {
        if (chdir(dir) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        const std::string drive = std::string("C=") + dir;
        execl(ZANTHIR_BIN, "zanthir", "--com1", "/dev/null/absent", "--drive", drive.c_str(), "--printer",
              (std::string(dir) + "/printer.prn").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Let start-up finish (the no-port screen waits for a key: press one).
    drain(master, std::chrono::steady_clock::now() + std::chrono::seconds(1));
    (void)!write(master, " ", 1);
    drain(master, std::chrono::steady_clock::now() + std::chrono::seconds(1));

    const long before = process_cpu_ticks(pid);
    const auto start = std::chrono::steady_clock::now();
    drain(master, start + std::chrono::seconds(5));
    const long after = process_cpu_ticks(pid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double share = (after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;

    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::string cleanup = std::string("rm -rf ") + dir;
    (void)!std::system(cleanup.c_str());
    std::printf("idle CPU share over %.1f s: %.3f%% of a core (goal: under 1%%)\n", seconds, share * 100);
    return 0;
}
