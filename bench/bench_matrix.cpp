// Benchmark: the noise matrix. Files cross the virtual cable at 115,200
// bit/s with bit errors (each bit flipped with probability P: 0, 1e-7,
// 1e-6, 1e-5; three seeds each; the cable does not report its read count,
// as real serial ports cannot), 1 MiB of random data and 1 MiB of text (the
// project's own sources), between three pairs on cables with the same noise
// and seeds, in the same run:
//   Zanthir to Zanthir: zanthir put to zanthir serve;
//   Zanthir to a peer of the design: zanthir put to zanthir serve --plain
//     (a build without --plain: this process's requesting machine, the
//     program's own modules, putting to a zanthir at its main menu);
//   ZMODEM: sz and rz of lrzsz.
// Beside the matrix: 50 files of 1 KiB, random and text, in one copy
// (zanthir put to zanthir serve, ZMODEM in one batch), and a copy cut at
// 90 % (the sending program killed) and started again, its second part
// against a whole copy.
// Every run has its own cable and processes, and all run at once, so the
// whole takes about as long as its slowest run; a run still going at its
// limit counts as given up. --quick: one seed, P 0 and 1e-5, 256 KiB.
// Printed: per data set and level, the runs intact and the speed as a
// fraction of the line rate and of the same pair's clean line; then each
// goal of the link between two Zanthirs, PASS or MISS.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cable_start.h"
#include "oneshot_runs.h"
#include "run_pool.h"
#include "text_set.h"
#include "transfer_runs.h"

namespace {

using namespace bench;

constexpr double kLineBytesPerSecond = 11520.0;
constexpr int kSmallFiles = 50;
constexpr size_t kSmallSize = 1024;
constexpr double kCutAt = 0.9;

struct Plan {
    size_t file_size;
    std::vector<double> levels;
    int seeds;
    double run_limit;  // seconds; the slowest runs (the design's Sync through noise) take about 600 s at 1 MiB
};

const Plan kFull{1048576, {0, 1e-7, 1e-6, 1e-5}, 3, 840};
const Plan kQuick{262144, {0, 1e-5}, 1, 420};

enum class Pair { kZanthir, kDesign, kZmodem };
constexpr Pair kPairs[] = {Pair::kZanthir, Pair::kDesign, Pair::kZmodem};

const char* pair_name(Pair p) {
    switch (p) {
    case Pair::kZanthir: return "Zanthir to Zanthir";
    case Pair::kDesign: return "Zanthir to design peer";
    case Pair::kZmodem: return "ZMODEM";
    }
    return "";
}

enum class Data { kRandom, kText };
constexpr Data kData[] = {Data::kRandom, Data::kText};

const char* data_name(Data d) { return d == Data::kRandom ? "random" : "text"; }

bool g_plain = false;  // this build's zanthir takes --plain

// ---- One run's work, in its child process -------------------------------------

struct Line {
    std::string a, b;  // the cable's two ends
    pid_t cable = -1;
};

Line cable_in(const std::string& root, double noise, int seed) {
    Line l{root + "/com-a", root + "/com-b"};
    char p[32];
    std::snprintf(p, sizeof p, "%g", noise);
    l.cable = start_cable(l.a, l.b, {"--no-read-count", "--noise", p, "--seed", std::to_string(seed)});
    return l;
}

void stop(Line& l) {
    if (l.cable <= 0) return;
    kill(l.cable, SIGTERM);
    waitpid(l.cable, nullptr, 0);
    l.cable = -1;
}

std::string folder(const std::string& root, const char* name) {
    const std::string path = root + "/" + name;
    mkdir(path.c_str(), 0700);
    return path;
}

RunResult result_of(const Measure& m) {
    RunResult r;
    r.ok = m.ok;
    r.seconds = m.seconds;
    return r;
}

// The design's requesting machine of this process putting the file to a
// zanthir at its main menu (end a).
Measure design_requester_put(const Line& line, const std::string& source, const std::string& target,
                             const std::string& content) {
    Requester requester;
    if (requester.start(line.b, source) != 0) return {};
    write_file(target + "/ZANTHIR.DAT", settings_file(1));
    return put_to_zanthir(requester, line.a, target, 1, content);
}

// One file of the matrix, BIG.BIN, from end b to end a.
RunResult matrix_run(const std::string& root, Pair pair, double noise, int seed, const std::string& content) {
    const std::string source = folder(root, "source"), target = folder(root, "target");
    write_file(source + "/BIG.BIN", content);
    Line line = cable_in(root, noise, seed);
    if (line.cable <= 0) return {};
    Measure m;
    switch (pair) {
    case Pair::kZanthir: m = put_to_serve(line.a, line.b, source, target, {"BIG.BIN"}); break;
    case Pair::kDesign:
        m = g_plain ? put_to_serve(line.a, line.b, source, target, {"BIG.BIN"}, {"--plain"})
                    : design_requester_put(line, source, target, content);
        break;
    case Pair::kZmodem: m = zmodem(line.a, line.b, source, target, {"BIG.BIN"}); break;
    }
    stop(line);
    return result_of(m);
}

// 50 files of 1 KiB in one copy on a clean line: random bytes, or the
// text cut into pieces one after another.
RunResult small_files_run(const std::string& root, Pair pair, Data data, const std::string& text) {
    const std::string source = folder(root, "source"), target = folder(root, "target");
    std::vector<std::string> names;
    for (int i = 0; i < kSmallFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%02d.BIN", i);
        names.push_back(name);
        const std::string content = data == Data::kRandom ? pattern(kSmallSize, static_cast<uint32_t>(100 + i))
                                                          : text.substr(static_cast<size_t>(i) * kSmallSize, kSmallSize);
        write_file(source + "/" + name, content);
    }
    Line line = cable_in(root, 0, 1);
    if (line.cable <= 0) return {};
    const Measure m = pair == Pair::kZmodem ? zmodem(line.a, line.b, source, target, names)
                                            : put_to_serve(line.a, line.b, source, target, names);
    stop(line);
    return result_of(m);
}

// The largest file under the directories: how much of a copy has arrived,
// wherever the receiver holds it.
size_t largest_file(const std::vector<std::string>& directories) {
    namespace fs = std::filesystem;
    size_t largest = 0;
    for (const std::string& d : directories) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(d, error), end; it != end && !error; it.increment(error)) {
            std::error_code e;
            const auto size = it->is_regular_file(e) ? fs::file_size(it->path(), e) : 0;
            if (!e && size > largest) largest = size;
        }
    }
    return largest;
}

// A copy of the file with zanthir put to zanthir serve on a clean line, the
// put killed once 90 % has arrived, and once the serving machine has given
// the copy up, the same copy started again. Seconds: the second part's;
// values: the share that had arrived at the cut, and the first part's time.
RunResult resume_run(const std::string& root, const std::string& content) {
    RunResult r;
    const std::string source = folder(root, "source"), target = folder(root, "target");
    const std::string state = root + "/state";
    write_file(source + "/BIG.BIN", content);
    Line line = cable_in(root, 0, 1);
    if (line.cable <= 0) return r;
    ServeProcess server;
    if (server.start(line.a, target, root + "/serve.log") != 0) return r;
    const int lines_before = server.log_lines();
    const std::vector<std::string> file = {source + "/BIG.BIN"};
    const double start = now();
    const pid_t first = start_put(line.b, file, "C:/");
    bool cut = false;
    size_t arrived = 0;
    while (waitpid(first, nullptr, WNOHANG) == 0) {
        arrived = largest_file({target, state});
        if (arrived >= kCutAt * static_cast<double>(content.size())) {
            kill(first, SIGKILL);
            waitpid(first, nullptr, 0);
            cut = true;
            break;
        }
        usleep(2000);
    }
    r.values[0] = static_cast<double>(arrived) / static_cast<double>(content.size());
    r.values[1] = now() - start;
    if (!cut) {
        std::fprintf(stderr, "bench_matrix: the copy to be cut ended first (%.0f %% arrived)\n", 100 * r.values[0]);
        stop(line);
        return r;
    }
    // The serving machine logs the request once it has given the copy up.
    for (int i = 0; i < 600 && server.log_lines() <= lines_before; ++i) usleep(100000);
    const double again = now();
    const int status = exit_status(start_put(line.b, file, "C:/"));
    r.seconds = now() - again;
    r.ok = status == 0 && read_file(target + "/BIG.BIN") == content;
    server.stop();
    stop(line);
    return r;
}

// ---- The plan's runs -------------------------------------------------------------

struct Cell {
    Pair pair;
    Data data;
    double noise;
    int seed;
};

struct Runs {
    std::vector<Cell> cells;  // matrix runs, then those below, in the pool's order
    std::vector<PoolRun> pool;
    size_t small_first = 0;   // the small files: per data set, Zanthir to Zanthir, then ZMODEM, a run a seed each
    size_t resume = 0;
};

Runs plan_runs(const Plan& plan, const std::string& random, const std::string& text) {
    Runs runs;
    for (Data d : kData) {
        const std::string* content = d == Data::kRandom ? &random : &text;
        for (double p : plan.levels) {
            for (int s = 1; s <= plan.seeds; ++s) {
                for (Pair pair : kPairs) {
                    runs.cells.push_back({pair, d, p, s});
                    runs.pool.emplace_back([=](const std::string& root) { return matrix_run(root, pair, p, s, *content); },
                                           plan.run_limit);
                }
            }
        }
    }
    runs.small_first = runs.pool.size();
    for (Data d : kData) {
        for (Pair pair : {Pair::kZanthir, Pair::kZmodem}) {
            for (int s = 1; s <= plan.seeds; ++s) {
                runs.pool.emplace_back([=, &text](const std::string& root) { return small_files_run(root, pair, d, text); },
                                       plan.run_limit);
            }
        }
    }
    runs.resume = runs.pool.size();
    runs.pool.emplace_back([&random](const std::string& root) { return resume_run(root, random); }, plan.run_limit);
    return runs;
}

// ---- Report ------------------------------------------------------------------

struct Summary {
    int runs = 0;
    int intact = 0;
    int over_limit = 0;  // of those not intact, the runs still going at the limit
    double rate = 0;     // mean of the intact runs, as a fraction of the line rate
};

Summary summary(const Runs& runs, size_t file_size, Pair pair, Data data, double noise) {
    Summary s;
    for (size_t i = 0; i < runs.cells.size(); ++i) {
        const Cell& c = runs.cells[i];
        if (c.pair != pair || c.data != data || c.noise != noise) continue;
        const RunResult& r = runs.pool[i].result;
        ++s.runs;
        s.over_limit += r.over_limit;
        if (!r.ok || r.seconds <= 0) continue;
        ++s.intact;
        s.rate += static_cast<double>(file_size) / r.seconds / kLineBytesPerSecond;
    }
    if (s.intact > 0) s.rate /= s.intact;
    return s;
}

bool all_intact(const Summary& s) { return s.runs > 0 && s.intact == s.runs; }

void print_tables(const Plan& plan, const Runs& runs) {
    std::printf("speed as a fraction of the line rate (11,520 bytes/s) and, in brackets, of the same pair's clean\n"
                "line; means of the intact runs; %d seed%s a level\n",
                plan.seeds, plan.seeds == 1 ? "" : "s");
    for (Data d : kData) {
        std::printf("\n%s data, %zu bytes\n%-8s", data_name(d), plan.file_size, "P");
        for (Pair pair : kPairs) std::printf("  %-26s", pair_name(pair));
        std::printf("\n");
        for (double p : plan.levels) {
            std::printf("%-8g", p);
            for (Pair pair : kPairs) {
                const Summary s = summary(runs, plan.file_size, pair, d, p);
                const Summary clean = summary(runs, plan.file_size, pair, d, 0);
                char cell[64];
                std::snprintf(cell, sizeof cell, "%d/%d intact %.3f (%.3f)", s.intact, s.runs, s.rate,
                              clean.rate > 0 ? s.rate / clean.rate : 0);
                std::printf("  %-26s", cell);
            }
            std::printf("\n");
        }
    }
    std::printf("\n");
    for (size_t i = 0; i < runs.cells.size(); ++i) {
        const Cell& c = runs.cells[i];
        const RunResult& r = runs.pool[i].result;
        if (r.ok) continue;
        std::printf("not intact: %s, %s, P=%g seed %d: %s after %.1f s\n", pair_name(c.pair), data_name(c.data),
                    c.noise, c.seed, r.over_limit ? "still going at the limit" : "given up", r.seconds);
    }
}

struct SmallFiles {
    int runs = 0;
    int intact = 0;
    double per_file = 0;  // seconds, mean of the intact runs
};

SmallFiles small_files(const Runs& runs, int seeds, Data data, int which) {
    SmallFiles s;
    const int set = data == Data::kRandom ? 0 : 1;
    for (int i = 0; i < seeds; ++i) {
        const RunResult& r = runs.pool[runs.small_first + static_cast<size_t>((set * 2 + which) * seeds + i)].result;
        ++s.runs;
        if (!r.ok) continue;
        ++s.intact;
        s.per_file += r.seconds / kSmallFiles;
    }
    if (s.intact > 0) s.per_file /= s.intact;
    return s;
}

void goal(bool measured, bool met, const std::string& what) {
    std::printf("  %-4s  %s\n", !measured ? "--" : met ? "PASS" : "MISS", what.c_str());
}

std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

bool has_level(const Plan& plan, double p) {
    for (double l : plan.levels) {
        if (l == p) return true;
    }
    return false;
}

void print_goals(const Plan& plan, const Runs& runs) {
    const size_t size = plan.file_size;
    std::printf("\ngoals:\n");
    for (Pair pair : {Pair::kZanthir, Pair::kDesign}) {
        int n = 0, intact = 0, over = 0;
        for (Data d : kData) {
            for (double p : plan.levels) {
                const Summary s = summary(runs, size, pair, d, p);
                n += s.runs;
                intact += s.intact;
                over += s.over_limit;
            }
        }
        goal(true, n > 0 && intact == n,
             std::string("intact in every run, ") + pair_name(pair) + ": " + std::to_string(intact) + " of " +
                 std::to_string(n) + (over > 0 ? " (" + std::to_string(over) + " still going at the limit)" : ""));
    }
    bool ahead = true;
    std::string behind;
    for (Data d : kData) {
        for (double p : plan.levels) {
            const Summary z = summary(runs, size, Pair::kZanthir, d, p);
            const Summary m = summary(runs, size, Pair::kZmodem, d, p);
            if (all_intact(z) && z.rate > m.rate) continue;
            ahead = false;
            char text[64];
            std::snprintf(text, sizeof text, " %s P=%g", data_name(d), p);
            behind += text;
        }
    }
    goal(true, ahead, "Zanthir to Zanthir ahead of ZMODEM at every level" + (ahead ? "" : ": not at" + behind));
    for (const auto& [p, least] : {std::pair{1e-6, 0.95}, std::pair{1e-5, 0.75}}) {
        bool met = true;
        std::string shares;
        for (Data d : kData) {
            const Summary s = summary(runs, size, Pair::kZanthir, d, p);
            const Summary clean = summary(runs, size, Pair::kZanthir, d, 0);
            const double share = clean.rate > 0 ? s.rate / clean.rate : 0;
            met = met && all_intact(s) && share >= least;
            shares += std::string(" ") + data_name(d) + " " + fixed(share);
        }
        char what[96];
        std::snprintf(what, sizeof what, "Zanthir to Zanthir at P=%g at least %.2f of its clean speed:", p, least);
        goal(has_level(plan, p), met, what + shares);
    }
    const Summary random = summary(runs, size, Pair::kZanthir, Data::kRandom, 0);
    const Summary text = summary(runs, size, Pair::kZanthir, Data::kText, 0);
    goal(true, all_intact(random) && random.rate >= 0.99,
         "random data at least 0.99 of the line rate on a clean line: " + fixed(random.rate));
    goal(true, all_intact(text) && text.rate >= 2.0, "text at least twice the line rate on a clean line: " + fixed(text.rate));

    // A file's bytes alone take this long on the line: random data that does
    // not compress cannot go faster.
    const double line_time = static_cast<double>(kSmallSize) / kLineBytesPerSecond;
    std::printf("\n%d files of %zu bytes in one copy, clean line (their bytes alone take %.3f s a file):\n", kSmallFiles,
                kSmallSize, line_time);
    for (Data d : kData) {
        const SmallFiles z = small_files(runs, plan.seeds, d, 0), m = small_files(runs, plan.seeds, d, 1);
        std::printf("  %-6s %s %.3f s a file (%d/%d intact), ZMODEM %.3f s a file (%d/%d intact)\n", data_name(d),
                    pair_name(Pair::kZanthir), z.per_file, z.intact, z.runs, m.per_file, m.intact, m.runs);
        const double small_share = m.per_file > 0 ? z.per_file / m.per_file : 0;
        goal(true, z.intact == z.runs && m.intact > 0 && small_share <= 0.8,
             std::string("50 small files of ") + data_name(d) + " at most 0.8 of ZMODEM's time a file: " +
                 fixed(small_share));
    }

    const RunResult& r = runs.pool[runs.resume].result;
    // A whole copy: the clean line's intact copies of random data.
    const double whole = random.rate > 0 ? static_cast<double>(size) / (random.rate * kLineBytesPerSecond) : 0;
    const double share = whole > 0 ? r.seconds / whole : 0;
    std::printf("\n%zu bytes, cut at %.1f %% after %.1f s (the sending program killed) and started again: the second "
                "part %.1f s%s, a whole copy %.1f s\n",
                size, 100 * r.values[0], r.values[1], r.seconds,
                r.ok ? "" : r.over_limit ? " (still going at the limit)" : " (NOT intact)", whole);
    goal(true, r.ok && whole > 0 && share <= 0.15, "the resumed copy's second part at most 0.15 of a whole copy: " + fixed(share));
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else {
            std::fprintf(stderr, "usage: bench_matrix [--quick]\n"
                                 "  --quick: one seed, P 0 and 1e-5 only, 256 KiB\n");
            return 2;
        }
    }
    const Plan& plan = quick ? kQuick : kFull;
    g_plain = zanthir_takes("--plain");
    const std::string random = pattern(plan.file_size, 7);
    const std::string text = source_text(plan.file_size);
    if (text.size() != plan.file_size) {
        std::fprintf(stderr, "bench_matrix: no sources under %s for the text data\n", ZANTHIR_SOURCE_DIR);
        return 1;
    }
    Runs runs = plan_runs(plan, random, text);
    const double start = now();
    run_all(runs.pool);

    std::printf("the noise matrix%s: files through the cable at 115,200 bit/s with each bit flipped with\n"
                "probability P; %zu runs at once, %.0f s in all, a run's limit %.0f s\n",
                quick ? " (--quick)" : "", runs.pool.size(), now() - start, plan.run_limit);
    std::printf("Zanthir to Zanthir: zanthir put to zanthir serve; Zanthir to design peer: %s\n",
                g_plain ? "zanthir put to zanthir serve --plain"
                        : "this process's requester (the design's exchanges) to a zanthir at its main menu");
    print_tables(plan, runs);
    print_goals(plan, runs);
    return 0;
}
