// Benchmark: a 262,144-byte file sent through the virtual cable at 115,200
// bit/s in real time, as a fraction of the wire's 11,520 bytes/s, with the
// transfer method No Sync and with Sync, from this process (the program's
// own modules as the requesting machine) to a real zanthir serving at its
// main menu; and, in the same run over the same cable, ZMODEM (sz and rz of
// lrzsz on the two cable ends) moving the same file. Beside each: the CPU
// share of each side during the transfer.
// Beside the cable figure: No Sync with the serving zanthir writing a wire
// trace (--trace), and No Sync over TCP on the loopback address (the
// serving zanthir calling with tcp:, this process listening), without and
// with the trace.
// Goals: No Sync at least 0.98 of the line rate and faster than ZMODEM; the
// trace costs no measurable throughput (within 2 % of the run without it).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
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

#include "cable_start.h"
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

namespace {

constexpr double kWireBytesPerSecond = 11520.0;
constexpr size_t kFileSize = 262144;

struct Measure {
    bool ok = false;
    double seconds = 0;
    double sender_cpu = 0;    // CPU seconds of the sending side
    double receiver_cpu = 0;  // and of the receiving side
};

double now_of(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double cpu_seconds(pid_t pid) {
    const long ticks = process_cpu_ticks(pid);
    return ticks < 0 ? 0 : static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// ---- The serving zanthir, on a pseudo-terminal of its own ---------------------

class Server {
public:
    ~Server() { stop(); }

    int start(const std::string& port, const std::string& drive, const std::string& trace) {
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
std::string settings_file(int method) {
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
    ~Requester() {
        if (machine) {
            uart_close();
            pc::install_machine(nullptr);
        }
    }
};

// One batch with one put_file, as the copy command sends it; the serving
// zanthir's process is measured over the same time.
// Over TCP the serving zanthir calls this process: its connection is taken
// before the transfer, and seen closed once it has quit.
void connection_taken(pc::SerialLine* line, bool taken) {
    auto* network = dynamic_cast<host::NetworkSerialLine*>(line);
    for (int i = 0; network && i < 10000 && network->connected() != taken; ++i) {
        network->receive();
        usleep(1000);
    }
}

Measure put_to_zanthir(pc::SerialLine* line, const std::string& server_port, const std::string& server_drive,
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
    connection_taken(line, true);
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
    connection_taken(line, false);
    return m;
}

// ---- ZMODEM over the same cable ------------------------------------------------------

pid_t start_on_line(const std::string& port, const std::string& directory, const std::vector<const char*>& argv) {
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

double reaped_cpu(pid_t pid, int* status) {
    rusage usage{};
    wait4(pid, status, 0, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The transfer is over when the receiver has ended: it has the whole file
// and has said so. (The sender may linger a while over the protocol's
// closing words.)
Measure zmodem(const std::string& a, const std::string& b, const std::string& source_dir,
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

// ---- Report ---------------------------------------------------------------------

double fraction(const Measure& m) {
    return m.ok && m.seconds > 0 ? static_cast<double>(kFileSize) / m.seconds / kWireBytesPerSecond : 0;
}

double bytes_per_second(const Measure& m) {
    return m.ok && m.seconds > 0 ? static_cast<double>(kFileSize) / m.seconds : 0;
}

void report(const char* name, const Measure& m) {
    std::printf("%-16s %8.2f s  %9.0f bytes/s  %6.4f of 11,520 bytes/s  sender CPU %5.1f%%  receiver CPU %5.1f%%%s\n",
                name, m.seconds, bytes_per_second(m), fraction(m), 100 * m.sender_cpu / (m.seconds > 0 ? m.seconds : 1),
                100 * m.receiver_cpu / (m.seconds > 0 ? m.seconds : 1), m.ok ? "" : "  (FAILED)");
}

// A free port on the loopback address, for this process to listen on.
std::string free_loopback_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return std::to_string(ntohs(a.sin_port));
}

// How much slower the traced run was, in per cent of the run without it.
double trace_cost(const Measure& plain, const Measure& traced) {
    if (!plain.ok || !traced.ok || plain.seconds <= 0) return 100;
    return 100 * (traced.seconds - plain.seconds) / plain.seconds;
}

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    char dir[] = "/tmp/zanthir-bench-transfer-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string root = dir;
    const std::string a = root + "/com-a", b = root + "/com-b";
    for (const char* sub : {"/server", "/requester", "/zmodem"}) mkdir((root + sub).c_str(), 0700);

    std::string content(kFileSize, '\0');
    uint32_t seed = 1;
    for (char& c : content) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    write_file(root + "/requester/BIG.BIN", content);

    const pid_t cable = start_cable(a, b);
    if (cable < 0) {
        std::fprintf(stderr, "bench_transfer: cannot start %s\n", ZANTHIR_CABLE_BIN);
        return 1;
    }

    Measure no_sync, sync, zm, cable_traced, tcp, tcp_traced;
    {
        Requester requester;
        if (requester.start(b, root + "/requester") != 0) {
            std::fprintf(stderr, "bench_transfer: cannot set up the requesting machine\n");
            return 1;
        }
        // The server's settings say No Sync; the agreement takes the
        // requester's method when it is Sync.
        write_file(root + "/server/ZANTHIR.DAT", settings_file(1));
        no_sync = put_to_zanthir(requester.line.get(), a, root + "/server", 1, content);
        sync = put_to_zanthir(requester.line.get(), a, root + "/server", 2, content);
        cable_traced = put_to_zanthir(requester.line.get(), a, root + "/server", 1, content, root + "/cable.trace");
    }
    zm = zmodem(a, b, root + "/requester", root + "/zmodem", content);
    {
        // This process listens; each serving zanthir calls it.
        const std::string port = free_loopback_port();
        Requester requester;
        if (requester.start("listen:" + port, root + "/requester") != 0) {
            std::fprintf(stderr, "bench_transfer: cannot set up the requesting machine over TCP\n");
            return 1;
        }
        tcp = put_to_zanthir(requester.line.get(), "tcp:127.0.0.1:" + port, root + "/server", 1, content);
        tcp_traced = put_to_zanthir(requester.line.get(), "tcp:127.0.0.1:" + port, root + "/server", 1, content, root + "/tcp.trace");
    }

    kill(cable, SIGTERM);
    waitpid(cable, nullptr, 0);
    const std::string cleanup = "rm -rf " + root;
    (void)!std::system(cleanup.c_str());

    std::printf("a %zu-byte file through the cable at 115,200 bit/s (11,520 bytes/s on the wire):\n", kFileSize);
    report("No Sync", no_sync);
    report("Sync", sync);
    report("ZMODEM", zm);
    report("No Sync, traced", cable_traced);
    std::printf("goal: No Sync at least 0.98 of the line rate: %s; faster than ZMODEM: %s\n",
                fraction(no_sync) >= 0.98 ? "met" : "NOT met", fraction(no_sync) > fraction(zm) ? "met" : "NOT met");
    std::printf("the same file over TCP on the loopback address (speed changes have no effect there):\n");
    report("No Sync", tcp);
    report("No Sync, traced", tcp_traced);
    std::printf("trace cost: %+.1f %% on the cable, %+.1f %% over TCP; goal within 2 %% on the cable: %s\n",
                trace_cost(no_sync, cable_traced), trace_cost(tcp, tcp_traced),
                trace_cost(no_sync, cable_traced) <= 2 ? "met" : "NOT met");
    return 0;
}
