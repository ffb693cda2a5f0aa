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
#include "zmodem_runs.h"

namespace {

constexpr double kLineBytesPerSecond = 11520.0;

pid_t spawn(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

int wait_status(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The serving zanthir's settings file (fastest speed, No Sync) and the
// files to send, in a fresh folder.
std::string folder(const std::string& base, const std::string& name) {
    const std::string path = base + "/" + name;
    mkdir(path.c_str(), 0755);
    return path;
}

struct Result {
    bool ok = false;
    double seconds = 0;
};

Result zanthir_put(const std::string& a, const std::string& b, const std::string& source, const std::string& target,
                   const std::vector<std::string>& names) {
    bench::write_file(target + "/ZANTHIR.DAT", bench::settings_file());
    const pid_t server = spawn({ZANTHIR_BIN, "serve", "-q", "--com1", a, "--drive", "C=" + target});
    usleep(500000);  // the server opens its port
    std::vector<std::string> put = {ZANTHIR_BIN, "put", "-q", "--com1", b};
    for (const std::string& n : names) put.push_back(source + "/" + n);
    put.push_back("C:/");
    Result r;
    const double start = bench::now();
    const int status = wait_status(spawn(put));
    r.seconds = bench::now() - start;
    kill(server, SIGTERM);
    wait_status(server);
    r.ok = status == 0;
    for (const std::string& n : names) {
        if (bench::read_file(target + "/" + n) != bench::read_file(source + "/" + n)) r.ok = false;
    }
    return r;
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
    const Result z = zanthir_put(a, b, source, folder(base, std::string(title) + "-zanthir"), names);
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
    for (int i = 0; i < 50; ++i) small.push_back("F" + std::to_string(i) + ".BIN");
    run("50x1KiB", base, small, 1024);
    run("1x1MiB", base, {"ONE.BIN"}, 1 << 20);
    std::string cleanup = std::string("rm -rf '") + base + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
