// Benchmark: a 1,048,576-byte file through the virtual cable at 115,200
// bit/s with bit errors (each bit flipped with probability P: 0, 1e-7, 1e-6,
// 1e-5; three seeds each), sent by this process's requesting machine to a
// serving zanthir (No Sync), and by ZMODEM (sz and rz of lrzsz) over a cable
// with the same noise and seed, in the same run. The cable does not report
// its read count, as real serial ports cannot. Every run has its own cable
// and processes, and all run at once, so the matrix takes about as long as
// its slowest run. Printed per level: intact or given up, and the speed as
// a fraction of the line rate and of the same program's clean line.
// Goal: intact in every run at every level, and at least as fast as ZMODEM
// at each level.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cable_start.h"
#include "transfer_runs.h"

namespace {

using namespace bench;

constexpr double kWireBytesPerSecond = 11520.0;
constexpr size_t kFileSize = 1048576;
constexpr unsigned kRunLimitSeconds = 1800;  // a run still going then counts as given up (Sync at 1e-5 takes about 600 s)
constexpr double kLevels[] = {0, 1e-7, 1e-6, 1e-5};
constexpr int kSeeds = 3;

enum class Program { kZanthir, kZmodem };

std::string trace_file;  // the serving zanthir's wire trace, for one chosen run

struct Run {
    Program program;
    double noise;
    int seed;
    pid_t pid = -1;
    int result_fd = -1;
    bool ok = false;
    double seconds = 0;
};

// In a child process: one transfer over a cable of its own. Writes "ok
// seconds" or "failed seconds" to out.
void run_one(const Run& r, const std::string& content, int out) {
    alarm(kRunLimitSeconds);
    char dir[] = "/tmp/zanthir-bench-noise-XXXXXX";
    if (!mkdtemp(dir)) _exit(1);
    const std::string root = dir;
    const std::string a = root + "/com-a", b = root + "/com-b";
    for (const char* sub : {"/server", "/requester", "/zmodem"}) mkdir((root + sub).c_str(), 0700);
    write_file(root + "/requester/BIG.BIN", content);
    char noise[32];
    std::snprintf(noise, sizeof noise, "%g", r.noise);
    const pid_t cable = start_cable(a, b, {"--no-read-count", "--noise", noise, "--seed", std::to_string(r.seed)});
    Measure m;
    if (cable > 0) {
        if (r.program == Program::kZanthir) {
            Requester requester;
            if (requester.start(b, root + "/requester") == 0) {
                write_file(root + "/server/ZANTHIR.DAT", settings_file(1));
                m = put_to_zanthir(requester, a, root + "/server", 1, content, trace_file);
            }
        } else {
            m = zmodem(a, b, root + "/requester", root + "/zmodem", {"BIG.BIN"});
        }
        kill(cable, SIGTERM);
        waitpid(cable, nullptr, 0);
    }
    const std::string cleanup = "rm -rf " + root;
    (void)!std::system(cleanup.c_str());
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%s %.3f\n", m.ok ? "ok" : "failed", m.seconds);
    (void)!write(out, line, static_cast<size_t>(n));
    _exit(0);
}

void start(Run& r, const std::string& content) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        run_one(r, content, fds[1]);
    }
    close(fds[1]);
    r.pid = pid;
    r.result_fd = fds[0];
}

void collect(Run& r) {
    if (r.pid <= 0) return;
    char line[64] = {};
    const ssize_t n = read(r.result_fd, line, sizeof line - 1);
    close(r.result_fd);
    waitpid(r.pid, nullptr, 0);
    char word[16] = {};
    if (n > 0 && std::sscanf(line, "%15s %lf", word, &r.seconds) == 2) r.ok = std::string(word) == "ok";
}

double rate(const Run& r) {
    return r.ok && r.seconds > 0 ? static_cast<double>(kFileSize) / r.seconds / kWireBytesPerSecond : 0;
}

struct Level {
    int runs = 0;
    int intact = 0;
    double mean_rate = 0;  // of the intact runs
};

Level summary(const std::vector<Run>& runs, Program program, double noise) {
    Level l;
    for (const Run& r : runs) {
        if (r.program != program || r.noise != noise) continue;
        ++l.runs;
        if (!r.ok) continue;
        ++l.intact;
        l.mean_rate += rate(r);
    }
    if (l.intact > 0) l.mean_rate /= l.intact;
    return l;
}

}  // namespace

// An argument picks one level of the matrix (e.g. 1e-5) instead of all; a
// second picks one seed of it, and a third names a file for the serving
// zanthir's wire trace of that run.
int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    const std::string content = pattern(kFileSize, 7);
    std::vector<Run> runs;
    const double only = argc > 1 ? std::atof(argv[1]) : -1;
    const int only_seed = argc > 2 ? std::atoi(argv[2]) : 0;
    if (argc > 3) trace_file = argv[3];
    for (double p : kLevels) {
        if (only >= 0 && p != only) continue;
        for (int s = only_seed > 0 ? only_seed : 1; s <= (only_seed > 0 ? only_seed : kSeeds); ++s) {
            runs.push_back(Run{Program::kZanthir, p, s});
            runs.push_back(Run{Program::kZmodem, p, s});
        }
    }
    for (Run& r : runs) start(r, content);
    for (Run& r : runs) collect(r);

    std::printf("a %zu-byte file at 115,200 bit/s with bit errors, %d seeds a level; speed as a fraction of\n"
                "11,520 bytes/s and of the same program's clean line (mean of the intact runs)\n",
                kFileSize, kSeeds);
    std::printf("%-8s  %-26s  %-26s\n", "P", "zanthir", "ZMODEM");
    const Level zanthir_clean = summary(runs, Program::kZanthir, 0);
    const Level zmodem_clean = summary(runs, Program::kZmodem, 0);
    bool all_intact = true, as_fast = true;
    for (double p : kLevels) {
        if (only >= 0 && p != only) continue;
        const Level z = summary(runs, Program::kZanthir, p);
        const Level m = summary(runs, Program::kZmodem, p);
        char zt[64], mt[64];
        std::snprintf(zt, sizeof zt, "%d/%d intact %.3f (%.3f)", z.intact, z.runs, z.mean_rate,
                      zanthir_clean.mean_rate > 0 ? z.mean_rate / zanthir_clean.mean_rate : 0);
        std::snprintf(mt, sizeof mt, "%d/%d intact %.3f (%.3f)", m.intact, m.runs, m.mean_rate,
                      zmodem_clean.mean_rate > 0 ? m.mean_rate / zmodem_clean.mean_rate : 0);
        std::printf("%-8g  %-26s  %-26s\n", p, zt, mt);
        if (z.intact < z.runs) all_intact = false;
        if (z.mean_rate < m.mean_rate) as_fast = false;
    }
    for (const Run& r : runs) {
        if (r.program == Program::kZanthir && !r.ok) {
            std::printf("zanthir given up: P=%g seed %d after %.1f s\n", r.noise, r.seed, r.seconds);
        }
    }
    std::printf("goal: intact in every run: %s; at least as fast as ZMODEM at each level: %s\n",
                all_intact ? "met" : "NOT met", as_fast ? "met" : "NOT met");
    return 0;
}
