// zanthir put from the command line to zanthir serve, beside ZMODEM's sz of
// the same files in one batch on the same cable at 115,200 bit/s: 50 files
// of 1 KiB, and one file of 1 MiB. Prints the seconds of each, the time per
// small file, and the 1 MiB file's share of the line rate (11,520 bytes/s
// at 8N1).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_basics.h"
#include "cable_start.h"
#include "oneshot_runs.h"
#include "zmodem_runs.h"

namespace {

constexpr double kLineBytesPerSecond = 11520.0;

// A fresh folder for the files to send or receive.
std::string folder(const std::string& base, const std::string& name) {
    const std::string path = base + "/" + name;
    mkdir(path.c_str(), 0755);
    return path;
}

void run(const char* title, const std::string& base, const std::vector<std::string>& names, size_t size) {
    const std::string source = folder(base, std::string(title) + "-source");
    for (size_t i = 0; i < names.size(); ++i) bench::write_file(source + "/" + names[i], bench::pattern(size, 7 + i));
    const std::string a = base + "/" + title + "-a";
    const std::string b = base + "/" + title + "-b";
    const pid_t cable = start_cable(a, b);
    if (cable < 0) {
        std::printf("%s: the cable did not start\n", title);
        return;
    }
    const bench::Measure z = bench::put_to_serve(a, b, source, folder(base, std::string(title) + "-zanthir"), names);
    const bench::Measure m = bench::zmodem(a, b, source, folder(base, std::string(title) + "-zmodem"), names);
    kill(cable, SIGTERM);
    waitpid(cable, nullptr, 0);
    const double bytes = static_cast<double>(size * names.size());
    std::printf("%-14s zanthir put %7.2f s%s   sz %7.2f s%s   ratio %.2f\n", title, z.seconds, z.ok ? "" : " (FAILED)",
                m.seconds, m.ok ? "" : " (FAILED)", m.seconds > 0 ? z.seconds / m.seconds : 0.0);
    if (names.size() > 1) {
        std::printf("%-14s per file: zanthir put %.3f s, sz %.3f s\n", "", z.seconds / names.size(),
                    m.seconds / names.size());
    } else {
        std::printf("%-14s of the line rate: zanthir put %.3f, sz %.3f\n", "", bytes / kLineBytesPerSecond / z.seconds,
                    bytes / kLineBytesPerSecond / m.seconds);
    }
}

}  // namespace

int main() {
    char base[] = "/tmp/zanthir-bench-oneshot-XXXXXX";
    if (!mkdtemp(base)) return 1;
    std::vector<std::string> small;
    for (int i = 0; i < 50; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%d.BIN", i);
        small.push_back(name);
    }
    run("50x1KiB", base, small, 1024);
    run("1x1MiB", base, {"ONE.BIN"}, 1 << 20);
    std::string cleanup = std::string("rm -rf '") + base + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
