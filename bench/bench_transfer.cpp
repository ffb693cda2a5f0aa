// Benchmark: a 262,144-byte file sent through the virtual cable at 115,200
// bit/s in real time, as a fraction of the wire's 11,520 bytes/s, with the
// transfer method No Sync and with Sync, from this process (the program's
// own modules as the requesting machine) to a real zanthir serving at its
// main menu; and, in the same run over the same cable, ZMODEM (sz and rz of
// lrzsz on the two cable ends) moving the same file. Beside each: the CPU
// share of each side during the transfer. The cable does not tell either end
// how much it has read of what it sent, as a pair of real serial ports
// would not: a speed change rests on the other side's answers alone.
// Beside the cable figure: No Sync with the serving zanthir writing a wire
// trace (--trace), and No Sync over TCP on the loopback address (the
// serving zanthir calling with tcp:, this process listening), without and
// with the trace.
// Goals: No Sync at least 0.985 of the line rate and faster than ZMODEM; each
// side under 3 % of a core; the trace costs no measurable throughput (within
// 2 % of the run without it).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "cable_start.h"
#include "transfer_runs.h"

namespace {

using namespace bench;

constexpr double kWireBytesPerSecond = 11520.0;
constexpr size_t kFileSize = 262144;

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

// A free port on the loopback address, for this process to listen on; ""
// when none can be had.
std::string free_loopback_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "";
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0;
    close(fd);
    return bound ? std::to_string(ntohs(a.sin_port)) : "";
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

    const std::string content = pattern(kFileSize, 1);
    write_file(root + "/requester/BIG.BIN", content);

    const pid_t cable = start_cable(a, b, {"--no-read-count"});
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
        no_sync = put_to_zanthir(requester, a, root + "/server", 1, content);
        sync = put_to_zanthir(requester, a, root + "/server", 2, content);
        cable_traced = put_to_zanthir(requester, a, root + "/server", 1, content, root + "/cable.trace");
    }
    zm = zmodem(a, b, root + "/requester", root + "/zmodem", {"BIG.BIN"});
    {
        // This process listens; each serving zanthir calls it.
        const std::string port = free_loopback_port();
        Requester requester;
        if (port.empty() || requester.start("listen:" + port, root + "/requester") != 0) {
            std::fprintf(stderr, "bench_transfer: cannot set up the requesting machine over TCP\n");
            return 1;
        }
        const std::string server_port = "tcp:127.0.0.1:" + port;
        tcp = put_to_zanthir(requester, server_port, root + "/server", 1, content);
        tcp_traced = put_to_zanthir(requester, server_port, root + "/server", 1, content, root + "/tcp.trace");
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
    const bool cpu_met = no_sync.seconds > 0 && no_sync.sender_cpu / no_sync.seconds < 0.03 &&
                         no_sync.receiver_cpu / no_sync.seconds < 0.03;
    std::printf("goal: No Sync at least 0.985 of the line rate: %s; faster than ZMODEM: %s; each side under 3%% "
                "of a core: %s\n",
                fraction(no_sync) >= 0.985 ? "met" : "NOT met", fraction(no_sync) > fraction(zm) ? "met" : "NOT met",
                cpu_met ? "met" : "NOT met");
    std::printf("the same file over TCP on the loopback address (speed changes have no effect there):\n");
    report("No Sync", tcp);
    report("No Sync, traced", tcp_traced);
    std::printf("trace cost: %+.1f %% on the cable, %+.1f %% over TCP; goal within 2 %% on the cable: %s\n",
                trace_cost(no_sync, cable_traced), trace_cost(tcp, tcp_traced),
                trace_cost(no_sync, cable_traced) <= 2 ? "met" : "NOT met");
    return 0;
}
