// Benchmark: the virtual cable's throughput at 115,200 bit/s as a fraction of
// the wire's 11,520 bytes/s (goal: at least 0.99), one way and both ways at
// once, through the serial line backend as the program uses it; and the
// cable's CPU share while streaming and while idle.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cable_start.h"
#include "host/serial_line.h"
#include "process_cpu.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kWireBytesPerSecond = 11520.0;
constexpr size_t kBytes = 57600;  // five seconds of wire time

struct Stream {
    double last_s = 0;  // last byte received, since the first write
    size_t received = 0;
    bool intact = true;
};

// Takes count bytes of the pattern from the line, noting when they came.
void receive_stream(host::HostSerialLine& line, size_t count, Clock::time_point start, Stream& s) {
    while (s.received < count) {
        const int byte = line.receive();
        if (byte < 0) {
            pollfd p{line.wait_handle(), POLLIN, 0};
            if (poll(&p, 1, 3000) <= 0) return;
            continue;
        }
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        s.last_s = t;
        if (byte != static_cast<int>(s.received * 31 % 251)) s.intact = false;
        ++s.received;
    }
}

void send_stream(host::HostSerialLine& line, size_t count) {
    for (size_t i = 0; i < count; ++i) line.transmit(static_cast<uint8_t>(i * 31 % 251));
}

// End to end: the bytes over the time from the first write to the last
// arrival, so the cable's latency counts against it.
double ratio(const Stream& s) {
    if (s.received == 0 || s.last_s <= 0) return 0;
    return s.received / s.last_s / kWireBytesPerSecond;
}

void report(const char* what, const Stream& s, size_t count) {
    std::printf("%-22s %6zu of %zu bytes%s, %.1f bytes/s = %.4f of 11,520 (goal: at least 0.99)\n", what,
                s.received, count, s.intact ? "" : " (CORRUPTED)", ratio(s) * kWireBytesPerSecond, ratio(s));
}

}  // namespace

int main() {
    char dir[] = "/tmp/zanthir-bench-cable-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string a = std::string(dir) + "/com-a";
    const std::string b = std::string(dir) + "/com-b";
    const pid_t cable = start_cable(a, b);
    if (cable < 0) {
        std::fprintf(stderr, "bench_cable: cannot start %s\n", ZANTHIR_CABLE_BIN);
        return 1;
    }
    host::HostSerialLine line_a(a);
    host::HostSerialLine line_b(b);
    if (!line_a.is_open() || !line_b.is_open()) {
        std::fprintf(stderr, "bench_cable: cannot open the cable's ends\n");
        return 1;
    }
    line_a.apply_line(1, 0x03);
    line_b.apply_line(1, 0x03);

    const long idle_before = process_cpu_ticks(cable);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double idle_share = (process_cpu_ticks(cable) - idle_before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / 2.0;

    // One way.
    Stream one;
    long busy_before = process_cpu_ticks(cable);
    auto start = Clock::now();
    std::thread writer([&] { send_stream(line_a, kBytes); });
    receive_stream(line_b, kBytes, start, one);
    writer.join();
    const double one_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double busy_share =
        (process_cpu_ticks(cable) - busy_before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / one_seconds;

    // Both ways at once.
    Stream ab, ba;
    start = Clock::now();
    std::thread writer_a([&] { send_stream(line_a, kBytes); });
    std::thread writer_b([&] { send_stream(line_b, kBytes); });
    std::thread reader_a([&] { receive_stream(line_a, kBytes, start, ba); });
    receive_stream(line_b, kBytes, start, ab);
    writer_a.join();
    writer_b.join();
    reader_a.join();

    std::fflush(stdout);
    kill(cable, SIGTERM);
    waitpid(cable, nullptr, 0);
    std::string cleanup = std::string("rm -rf ") + dir;
    (void)!std::system(cleanup.c_str());

    std::printf("cable throughput at 115,200 bit/s (10 bits a byte):\n");
    report("one way, A to B:", one, kBytes);
    report("both ways, A to B:", ab, kBytes);
    report("both ways, B to A:", ba, kBytes);
    std::printf("cable CPU share: %.2f%% of a core streaming one way, %.3f%% idle\n", busy_share * 100,
                idle_share * 100);
    const bool met = one.intact && ab.intact && ba.intact && ratio(one) >= 0.99 && ratio(ab) >= 0.99 && ratio(ba) >= 0.99;
    return met ? 0 : 1;
}
