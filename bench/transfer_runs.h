// The parts of a transfer benchmark: a serving zanthir on one cable end (or
// calling over TCP), optionally writing a wire trace, the requesting machine
// in this process (the program's own modules) on the other, one put of a
// file between them; and ZMODEM (sz and rz of lrzsz) moving the same file
// over the same cable.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_cpu.h"
#include "frame/program.h"
#include "frame/settings.h"
#include "host/clock.h"
#include "host/drives.h"
#include "host/network_line.h"
#include "host/serial_line.h"
#include "host/serial_termios2.h"
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "pc/machine.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "screen/colour_scheme.h"
#include "screen/levels.h"

namespace bench {

struct Measure {
    bool ok = false;
    double seconds = 0;
    double sender_cpu = 0;    // CPU seconds of the sending side
    double receiver_cpu = 0;  // and of the receiving side
};

inline double now_of(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline double cpu_seconds(pid_t pid) {
    const long ticks = process_cpu_ticks(pid);
    return ticks < 0 ? 0 : static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// ---- The serving zanthir, on a pseudo-terminal of its own ---------------------

class Server {
public:
    ~Server() { stop(); }

    // A trace file, when given, is the serving zanthir's --trace.
    int start(const std::string& port, const std::string& drive, const std::string& trace = "") {
        const std::string drive_option = "C=" + drive;
        std::vector<const char*> argv = {"zanthir", "--com1", port.c_str(), "--drive", drive_option.c_str(),
                                         "--printer", "/dev/null"};
        if (!trace.empty()) {
            argv.push_back("--trace");
            argv.push_back(trace.c_str());
        }
        argv.push_back(nullptr);
        const pid_t pid = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid < 0) return -1;
        if (pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            execv(ZANTHIR_BIN, const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        pid_ = pid;
        // Its screen is read and thrown away, so that it never waits to draw.
        drain_ = std::thread([this] {
            char buffer[4096];
            while (!stopping_) {
                pollfd p{master_, POLLIN, 0};
                if (poll(&p, 1, 50) <= 0) continue;
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0) break;
                screen_ += std::string(buffer, static_cast<size_t>(n));
                if (screen_.size() > 65536) screen_.erase(0, screen_.size() - 4096);
                if (screen_.find("Main Menu") != std::string::npos) ready_ = true;
            }
        });
        for (int i = 0; i < 100 && !ready_; ++i) usleep(100000);
        usleep(300000);
        return ready_ ? 0 : -1;
    }

    void stop() {
        if (pid_ > 0) {
            for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(100000);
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
    std::atomic<bool> ready_{false};
    std::string screen_;
};

// The settings file: manual port 1, 115,200 bit/s, the method, no sound.
inline std::string settings_file(int method) {
    const int16_t fields[6] = {2, 1, 1, static_cast<int16_t>(method), 0, 0};
    std::string data;
    for (int16_t f : fields) {
        data += static_cast<char>(f & 0xFF);
        data += static_cast<char>((f >> 8) & 0xFF);
    }
    return data + std::string("ZANTHIR Set Up Data") + '\0';
}

// ---- The requesting machine, in this process ------------------------------------

// The machine is made once; only the transfer method changes between runs.
struct Requester {
    host::HostClock clock;
    host::Drives drives;
    std::unique_ptr<pc::SerialLine> line;
    std::unique_ptr<pc::Machine> machine;

    int start(const std::string& port, const std::string& drive) {
        std::string error;
        if (drives.map('C', drive, &error) != 0) return -1;
        line = host::open_serial_line(port);
        pc::Machine::Parts parts;
        parts.clock = &clock;
        parts.serial[0] = line.get();
        parts.dos = &drives.dos();
        machine = std::make_unique<pc::Machine>(parts);
        pc::install_machine(machine.get());
        static uint16_t date_time[2];
        date_time_buffer = date_time;
        init_colour_scheme();
        enter_program_screen();
        calibrate_delay();
        reset_settings();
        settings.port = 1;
        hand_down_settings();
        uart_open();
        return 0;
    }
    // Over TCP the serving zanthir calls this process: its connection is
    // waited for before a transfer, and seen closed once it has quit. A
    // line on a cable is always there.
    void await_connection(bool connected) {
        auto* network = dynamic_cast<host::NetworkSerialLine*>(line.get());
        for (int i = 0; network && i < 10000 && network->connected() != connected; ++i) {
            network->receive();
            usleep(1000);
        }
    }

    ~Requester() {
        if (machine) {
            uart_close();
            pc::install_machine(nullptr);
        }
    }
};

// One batch with one put_file, as the copy command sends it; the serving
// zanthir's process is measured over the same time.
inline Measure put_to_zanthir(Requester& requester, const std::string& server_port, const std::string& server_drive,
                              int method, const std::string& content, const std::string& trace = "") {
    Measure m;
    settings.transfer_method = static_cast<int16_t>(method);
    hand_down_settings();
    std::remove((server_drive + "/BIG.BIN").c_str());
    Server server;
    if (server.start(server_port, server_drive, trace) != 0) {
        std::fprintf(stderr, "bench_transfer: the serving zanthir did not start\n");
        return m;
    }
    requester.await_connection(true);
    const double server_cpu = cpu_seconds(server.pid());
    const double cpu = now_of(CLOCK_THREAD_CPUTIME_ID);
    const double start = now_of(CLOCK_MONOTONIC);
    link_send_text(CMD_BATCH_BEGIN);
    link_receive_byte();
    const int result = put_file("C:/BIG.BIN", "C:/BIG.BIN");
    link_send_text(CMD_BATCH_END);
    link_receive_byte();
    m.seconds = now_of(CLOCK_MONOTONIC) - start;
    m.sender_cpu = now_of(CLOCK_THREAD_CPUTIME_ID) - cpu;
    m.receiver_cpu = cpu_seconds(server.pid()) - server_cpu;
    m.ok = result == 0 && read_file(server_drive + "/BIG.BIN") == content;

    link_send_text(CMD_QUIT);
    link_wait_any();
    server.stop();
    requester.await_connection(false);
    return m;
}

// ---- ZMODEM over the same cable ------------------------------------------------------

inline pid_t start_on_line(const std::string& port, const std::string& directory, const std::vector<const char*>& argv) {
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
    for (const char* a : argv) args.push_back(const_cast<char*>(a));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

inline double reaped_cpu(pid_t pid, int* status) {
    rusage usage{};
    wait4(pid, status, 0, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The transfer is over when the receiver has ended: it has the whole file
// and has said so. (The sender may linger a while over the protocol's
// closing words.)
inline Measure zmodem(const std::string& a, const std::string& b, const std::string& source_dir,
               const std::string& target_dir, const std::string& content) {
    Measure m;
    const double start = now_of(CLOCK_MONOTONIC);
    // The sender first, as an operator starts it; a receiver that starts
    // first waits for a sender that missed its invitation.
    const pid_t sender = start_on_line(b, source_dir, {"sz", "-b", "-q", "BIG.BIN"});
    usleep(100000);
    const pid_t receiver = start_on_line(a, target_dir, {"rz", "-b", "-y", "-q"});
    int receiver_status = -1, sender_status = -1;
    m.receiver_cpu = reaped_cpu(receiver, &receiver_status);
    m.seconds = now_of(CLOCK_MONOTONIC) - start;
    // The sender's CPU over the same time, then it is given its moment.
    m.sender_cpu = cpu_seconds(sender);
    for (int i = 0; i < 100 && waitpid(sender, &sender_status, WNOHANG) == 0; ++i) usleep(100000);
    if (waitpid(sender, &sender_status, WNOHANG) == 0) {
        kill(sender, SIGKILL);
        waitpid(sender, &sender_status, 0);
    }
    m.ok = WIFEXITED(receiver_status) && WEXITSTATUS(receiver_status) == 0 &&
           read_file(target_dir + "/BIG.BIN") == content;
    return m;
}

}  // namespace bench
