// ZMODEM (sz and rz of lrzsz) moving files between the two ends of a cable,
// measured as the benchmarks measure the program's own transfers.
#pragma once

#include <fcntl.h>
#include <signal.h>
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

// The named files of source_dir sent from cable end b in one batch and
// received at end a into target_dir. The transfer is over when the
// receiver has ended: it has every file and has said so. (The sender may
// linger a while over the protocol's closing words.) Ok when the receiver
// succeeded and every file arrived whole.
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
    m.receiver_cpu = reaped_cpu(receiver, &receiver_status);
    m.seconds = now() - start;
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
