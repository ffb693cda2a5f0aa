// Benchmark: the CPU share of an idle zanthir at its main menu (it polls the
// keyboard and the receive queue) over 5 seconds. Goal: under 1% of a core.
// Measured twice: with no serial port at all, and with the program on one
// port while bytes wait, unread, on another port it does not use (the line
// stays readable; an idle wait that woke on it would spin).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_basics.h"
#include "cable_start.h"
#include "host/serial_termios2.h"
#include "process_cpu.h"
#include "zanthir_on_pty.h"

namespace {

// Starts zanthir on a terminal of its own in dir with these port options,
// lets start-up finish (pressing a key when asked to), runs after_start,
// then measures its CPU share over 5 seconds of idling. -1 when it could
// not be measured.
double idle_share(const std::string& dir, const std::vector<std::string>& ports, bool press_a_key,
                  const std::function<void()>& after_start = {}) {
    std::vector<std::string> options = ports;
    for (const std::string& o : {std::string("--drive"), "C=" + dir, std::string("--printer"), dir + "/printer.prn"}) {
        options.push_back(o);
    }
    bench::ZanthirOnPty program;
    if (program.start(options, dir) != 0) return -1;
    sleep(1);
    if (press_a_key) program.keys(" ");
    sleep(1);
    if (after_start) {
        after_start();
        sleep(1);
    }

    const long before = process_cpu_ticks(program.pid());
    const double start = bench::now();
    sleep(5);
    const long after = process_cpu_ticks(program.pid());
    const double seconds = bench::now() - start;
    program.stop();
    if (before < 0 || after < 0) return -1;
    return (after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
}

void report(const char* what, double share) {
    if (share < 0) std::printf("%-52s not measured\n", what);
    else std::printf("%-52s %.3f%% of a core (goal: under 1%%)\n", what, share * 100);
}

}  // namespace

int main() {
    char templ[] = "/tmp/zanthir-bench-idle-XXXXXX";
    if (!mkdtemp(templ)) return 1;
    const std::string dir = templ;

    // No port: the no-serial-port screen waits for a key first.
    const double alone = idle_share(dir, {"--com1", "/dev/null/absent"}, true);

    // COM1 on the cable, COM2 a device that is no serial line: the program
    // takes COM2 (the highest port present) and leaves COM1 alone. The other
    // end of the cable sends COM1 a byte, which stays in its UART, then more,
    // which stay on the line.
    double beside = -1;
    const std::string a = dir + "/com-a";
    const std::string b = dir + "/com-b";
    const pid_t cable = start_cable(a, b);
    const int peer = cable > 0 ? open(b.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;
    if (peer >= 0) {
        host::LineFormat format;
        format.bits_per_second = 9600;  // COM1 stays at its power-on speed
        host::set_raw_line(peer, format);
        beside = idle_share(dir, {"--com1", a, "--com2", "/dev/null"}, false, [&] {
            const uint8_t first = 0x55;
            (void)!write(peer, &first, 1);
            usleep(500000);
            const std::vector<uint8_t> more(64, 0xAA);
            (void)!write(peer, more.data(), more.size());
        });
        close(peer);
    }
    if (cable > 0) {
        kill(cable, SIGTERM);
        waitpid(cable, nullptr, 0);
    }

    std::string cleanup = "rm -rf " + dir;
    (void)!std::system(cleanup.c_str());
    std::printf("idle CPU share over 5 s:\n");
    report("  at the main menu, no serial port:", alone);
    report("  at the main menu, unread bytes on an unused port:", beside);
    return 0;
}
