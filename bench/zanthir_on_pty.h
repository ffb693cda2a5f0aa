// A zanthir process on a pseudo-terminal of its own, 80x25: keys in, its
// screen output kept as raw bytes (read all the time, so that it never
// waits to draw), with the time of the last output to tell when a screen is
// drawn. And a zanthir serving at its main menu, as the other machine of a
// benchmark.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_basics.h"

namespace bench {

class ZanthirOnPty {
public:
    ~ZanthirOnPty() { stop(); }

    // Starts zanthir with these options, in directory when one is given.
    // 0, or -1 when it could not be started.
    int start(const std::vector<std::string>& options, const std::string& directory = "") {
        std::vector<const char*> argv = {"zanthir"};
        for (const std::string& o : options) argv.push_back(o.c_str());
        argv.push_back(nullptr);
        winsize size{25, 80, 0, 0};
        const pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
        if (pid < 0) return -1;
        if (pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
            execv(ZANTHIR_BIN, const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        pid_ = pid;
        last_output_ = now();
        drain_ = std::thread([this] {
            char buffer[4096];
            while (!stopping_) {
                pollfd p{master_, POLLIN, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0) break;
                std::lock_guard<std::mutex> lock(mutex_);
                output_.append(buffer, static_cast<size_t>(n));
                last_output_ = now();
            }
        });
        return 0;
    }

    void keys(const std::string& k) { (void)!write(master_, k.data(), k.size()); }

    // True once the text has appeared in the output since the last mark.
    bool seen(const std::string& text, double timeout) {
        const double end = now() + timeout;
        while (now() < end) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (output_.find(text, mark_) != std::string::npos) return true;
            }
            usleep(2000);
        }
        return false;
    }
    std::string since_mark() {
        std::lock_guard<std::mutex> lock(mutex_);
        return output_.substr(mark_);
    }
    void mark() {
        std::lock_guard<std::mutex> lock(mutex_);
        mark_ = output_.size();
    }
    // Waits until the screen has been still for the given time.
    void settle(double quiet = 0.3) {
        for (;;) {
            double last;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                last = last_output_;
            }
            if (now() - last >= quiet) return;
            usleep(5000);
        }
    }

    // Gives the process up to grace seconds to end by itself (after it was
    // told to quit), then ends it.
    void stop(double grace = 0) {
        if (pid_ > 0) {
            for (int i = 0; i < grace * 10 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(100000);
            if (waitpid(pid_, nullptr, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
            pid_ = -1;
        }
        stopping_ = true;
        if (drain_.joinable()) drain_.join();
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    std::thread drain_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::string output_;
    size_t mark_ = 0;
    double last_output_ = 0;
};

// The other machine: zanthir on the port given with drive C: and no
// printer, at its main menu; a trace file, when given, is its --trace. It
// quits when the requesting machine tells it to.
class Server {
public:
    ~Server() { stop(); }

    int start(const std::string& port, const std::string& drive, const std::string& trace = "") {
        std::vector<std::string> options = {"--com1", port, "--drive", "C=" + drive, "--printer", "/dev/null"};
        if (!trace.empty()) {
            options.push_back("--trace");
            options.push_back(trace);
        }
        if (program_.start(options) != 0 || !program_.seen("Main Menu", 10)) return -1;
        usleep(300000);
        return 0;
    }

    void stop() { program_.stop(5); }

    pid_t pid() const { return program_.pid(); }

private:
    ZanthirOnPty program_;
};

}  // namespace bench
