// Benchmark: a 262,144-byte file sent through the virtual cable at 115,200
// bit/s in real time, as a fraction of the wire's 11,520 bytes/s, with the
// transfer method No Sync and with Sync, from this process (the program's
// own modules as the requesting machine) to a real zanthir serving at its
// main menu; and, in the same run over the same cable, ZMODEM (sz and rz of
// lrzsz on the two cable ends) moving the same file. Beside each: the CPU
// share of each side during the transfer. The cable does not tell either end
// how much it has read of what it sent, as a pair of real serial ports
// would not: a speed change rests on the other side's answers alone.
// Goal: No Sync at least 0.985 of the line rate and faster than ZMODEM; each
// side under 3 % of a core.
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

void report(const char* name, const Measure& m) {
    std::printf("%-8s %8.2f s  %6.4f of 11,520 bytes/s  sender CPU %5.1f%%  receiver CPU %5.1f%%%s\n", name,
                m.seconds, fraction(m), 100 * m.sender_cpu / (m.seconds > 0 ? m.seconds : 1),
                100 * m.receiver_cpu / (m.seconds > 0 ? m.seconds : 1), m.ok ? "" : "  (FAILED)");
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

    const pid_t cable = start_cable(a, b, {"--no-read-count"});
    if (cable < 0) {
        std::fprintf(stderr, "bench_transfer: cannot start %s\n", ZANTHIR_CABLE_BIN);
        return 1;
    }

    Measure no_sync, sync, zm;
    {
        Requester requester;
        if (requester.start(b, root + "/requester") != 0) {
            std::fprintf(stderr, "bench_transfer: cannot set up the requesting machine\n");
            return 1;
        }
        // The server's settings say No Sync; the agreement takes the
        // requester's method when it is Sync.
        write_file(root + "/server/ZANTHIR.DAT", settings_file(1));
        no_sync = put_to_zanthir(a, root + "/server", 1, content);
        sync = put_to_zanthir(a, root + "/server", 2, content);
    }
    zm = zmodem(a, b, root + "/requester", root + "/zmodem", content);

    kill(cable, SIGTERM);
    waitpid(cable, nullptr, 0);
    const std::string cleanup = "rm -rf " + root;
    (void)!std::system(cleanup.c_str());

    std::printf("a %zu-byte file through the cable at 115,200 bit/s (11,520 bytes/s on the wire):\n", kFileSize);
    report("No Sync", no_sync);
    report("Sync", sync);
    report("ZMODEM", zm);
    const bool cpu_met = no_sync.seconds > 0 && no_sync.sender_cpu / no_sync.seconds < 0.03 &&
                         no_sync.receiver_cpu / no_sync.seconds < 0.03;
    std::printf("goal: No Sync at least 0.985 of the line rate: %s; faster than ZMODEM: %s; each side under 3%% "
                "of a core: %s\n",
                fraction(no_sync) >= 0.985 ? "met" : "NOT met", fraction(no_sync) > fraction(zm) ? "met" : "NOT met",
                cpu_met ? "met" : "NOT met");
    return 0;
}
