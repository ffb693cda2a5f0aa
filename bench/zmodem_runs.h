// ZMODEM (sz and rz of lrzsz) moving files between the two ends of a cable,
// measured as the benchmarks measure the program's own transfers.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_basics.h"
#include "host/serial_termios2.h"
#include "process_cpu.h"

namespace bench {

struct Measure {
    bool ok = false;
    double seconds = 0;
    double sender_cpu = 0;    // CPU seconds of the sending side
    double receiver_cpu = 0;  // and of the receiving side
};

// A command with the cable end as its standard input and output, raw at
// 115,200 bit/s, in directory.
inline pid_t start_on_line(const std::string& port, const std::string& directory,
                           const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int fd = open(port.c_str(), O_RDWR | O_NOCTTY);
    host::LineFormat format;
    format.bits_per_second = 115200;
    if (fd < 0 || host::set_raw_line(fd, format) != 0) _exit(126);
    dup2(fd, 0);
    dup2(fd, 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Whether every named file has arrived in target_dir whole: the size and
// modification time of the one in source_dir (the receiver sets the time
// once it has closed the file).
inline bool all_arrived(const std::string& source_dir, const std::string& target_dir,
                        const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        struct stat s {}, t {};
        if (stat((source_dir + "/" + n).c_str(), &s) != 0 || stat((target_dir + "/" + n).c_str(), &t) != 0) return false;
        if (s.st_size != t.st_size || s.st_mtime != t.st_mtime) return false;
    }
    return true;
}

// The named files of source_dir sent from cable end b in one batch and
// received at end a into target_dir. The transfer is over when every file
// has arrived whole (or, failing that, when the receiver has ended): the
// closing words that follow cost a round trip, except when the sender, as
// it ends, drops its last word unread from the line and the receiver waits
// three times ten seconds for it. Ok when the receiver succeeded and every
// file arrived whole.
inline Measure zmodem(const std::string& a, const std::string& b, const std::string& source_dir,
                      const std::string& target_dir, const std::vector<std::string>& names) {
    Measure m;
    std::vector<std::string> send = {"sz", "-b", "-q"};
    send.insert(send.end(), names.begin(), names.end());
    const double start = now();
    // The sender first, as an operator starts it; a receiver that starts
    // first waits for a sender that missed its invitation.
    const pid_t sender = start_on_line(b, source_dir, send);
    usleep(100000);
    const pid_t receiver = start_on_line(a, target_dir, {"rz", "-b", "-y", "-q"});
    int receiver_status = -1, sender_status = -1;
    double arrived = 0;
    rusage usage{};
    while (wait4(receiver, &receiver_status, WNOHANG, &usage) == 0) {
        if (arrived == 0 && all_arrived(source_dir, target_dir, names)) arrived = now();
        usleep(2000);
    }
    m.receiver_cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.seconds = (arrived > 0 ? arrived : now()) - start;
    // The sender's CPU over the same time, then it is given its moment.
    m.sender_cpu = cpu_seconds(sender);
    for (int i = 0; i < 100 && waitpid(sender, &sender_status, WNOHANG) == 0; ++i) usleep(100000);
    if (waitpid(sender, &sender_status, WNOHANG) == 0) {
        kill(sender, SIGKILL);
        waitpid(sender, &sender_status, 0);
    }
    m.ok = WIFEXITED(receiver_status) && WEXITSTATUS(receiver_status) == 0;
    for (const std::string& n : names) {
        if (read_file(target_dir + "/" + n) != read_file(source_dir + "/" + n)) m.ok = false;
    }
    return m;
}

}  // namespace bench
