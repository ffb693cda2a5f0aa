// zanthir serve on one cable end and zanthir put on the other, as processes
// of a benchmark: the two programs as their users run them.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_basics.h"
#include "zmodem_runs.h"

namespace bench {

// Starts the program argv[0] (a path) with standard input and output on
// /dev/null and standard error to error_file (or /dev/null). Its pid.
inline pid_t spawn(const std::vector<std::string>& argv, const std::string& error_file = "") {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    const int error = error_file.empty() ? null : open(error_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(error >= 0 ? error : null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// Waits for the process: its exit status, or -1 when a signal ended it.
inline int exit_status(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether this build's zanthir takes the host option (it refuses one it
// does not know with status 2).
inline bool zanthir_takes(const std::string& option) {
    return exit_status(spawn({ZANTHIR_BIN, option, "--version"})) == 0;
}

// zanthir serve with drive C: the directory given (and the settings file
// the benchmarks use in it), logging a line per served request to a file.
class ServeProcess {
public:
    ~ServeProcess() { stop(); }

    // 0 once it says it serves (within 10 s), or -1.
    int start(const std::string& port, const std::string& drive, const std::string& log,
              const std::vector<std::string>& options = {}) {
        write_file(drive + "/ZANTHIR.DAT", settings_file(1));
        log_ = log;
        std::vector<std::string> argv = {ZANTHIR_BIN, "serve"};
        argv.insert(argv.end(), options.begin(), options.end());
        for (const char* o : {"--com1", port.c_str(), "--printer", "/dev/null"}) argv.push_back(o);
        argv.push_back("--drive");
        argv.push_back("C=" + drive);
        pid_ = spawn(argv, log);
        for (int i = 0; i < 1000; ++i) {
            if (read_file(log_).find("serving") != std::string::npos) return 0;
            usleep(10000);
        }
        return -1;
    }

    // The lines it has logged: the first names its port, then one a request.
    int log_lines() const {
        int lines = 0;
        for (char c : read_file(log_)) lines += c == '\n';
        return lines;
    }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        exit_status(pid_);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string log_;
};

// zanthir put of the local files (paths) to the other machine's directory
// (such as "C:/"), quiet, with the limit on its waits. Its pid.
inline pid_t start_put(const std::string& port, const std::vector<std::string>& files, const std::string& remote,
                       int timeout_seconds = 30) {
    std::vector<std::string> argv = {ZANTHIR_BIN, "put", "-q", "--com1", port, "--timeout",
                                     std::to_string(timeout_seconds)};
    argv.insert(argv.end(), files.begin(), files.end());
    argv.push_back(remote);
    return spawn(argv);
}

// The named files of source put by zanthir put on cable end b into the
// drive of a zanthir serve (started with the options given) on end a, whose
// directory is target. Timed from the start of put to its end; ok when it
// succeeded and every file arrived whole.
inline Measure put_to_serve(const std::string& a, const std::string& b, const std::string& source,
                            const std::string& target, const std::vector<std::string>& names,
                            const std::vector<std::string>& serve_options = {}) {
    Measure m;
    ServeProcess server;
    if (server.start(a, target, target + ".log", serve_options) != 0) return m;
    std::vector<std::string> files;
    for (const std::string& n : names) files.push_back(source + "/" + n);
    const double start = now();
    const int status = exit_status(start_put(b, files, "C:/"));
    m.seconds = now() - start;
    server.stop();
    m.ok = status == 0;
    for (const std::string& n : names) {
        if (read_file(target + "/" + n) != read_file(source + "/" + n)) m.ok = false;
    }
    return m;
}

}  // namespace bench
