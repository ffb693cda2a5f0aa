// Benchmark: Copy, Local to Remote driven through the main menu as an
// operator would, between two zanthir processes on the virtual cable at
// 115,200 bit/s. One file of 262,144 bytes, timed from the Enter that
// chooses the target directory to the end of its transfer (the target whole
// with its date and time set), as a fraction of the wire's 11,520 bytes/s;
// then 50 tagged files of 1 KiB in one copy, in seconds per file. Beside
// each, ZMODEM (sz and rz of lrzsz on the two cable ends) moving the same
// files in one batch over the same cable.
// Goal: the single file at least 0.98 of the line rate and ahead of ZMODEM;
// the per-file cost is printed as it is.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_basics.h"
#include "cable_start.h"
#include "zanthir_on_pty.h"
#include "zmodem_runs.h"

namespace {

using namespace bench;

constexpr double kWireBytesPerSecond = 11520.0;
constexpr size_t kBigSize = 262144;
constexpr int kSmallFiles = 50;
constexpr size_t kSmallSize = 1024;

// A source file with a time on an even second, which file times on the
// link (two-second steps) carry exactly.
void write_source(const std::string& path, const std::string& data) {
    write_file(path, data);
    const time_t even = time(nullptr) / 2 * 2;
    const utimbuf times{even, even};
    utime(path.c_str(), &times);
}

// One of the two machines: in its drive's directory (where its settings
// file is), at its main menu.
int start_at_menu(ZanthirOnPty& program, const std::string& port, const std::string& drive) {
    if (program.start({"--com1", port, "--drive", "C=" + drive, "--printer", "/dev/null"}, drive) != 0) return -1;
    return program.seen("Main Menu", 10) ? 0 : -1;
}

// Seconds until the receiver has ended with every file; -1 on failure.
double zmodem_seconds(const std::string& a, const std::string& b, const std::string& source_dir,
                      const std::string& target_dir, const std::vector<std::string>& names) {
    const Measure m = zmodem(a, b, source_dir, target_dir, names);
    return m.ok ? m.seconds : -1;
}

const std::string kEnter = "\r";
const std::string kDown = "\x1b[B";

// A copied file is over once it is whole and has its date and time.
bool arrived(const std::string& target, const std::string& source, size_t size) {
    struct stat t {}, s {};
    if (stat(target.c_str(), &t) != 0 || stat(source.c_str(), &s) != 0) return false;
    return static_cast<size_t>(t.st_size) == size && t.st_mtime == s.st_mtime;
}

// Copy, Local to Remote of every file in the local SRC to the remote DST;
// seconds from the last Enter to the last file's arrival, -1 on failure.
double copy_through_menu(const std::string& a, const std::string& b, const std::string& local,
                         const std::string& remote, const std::vector<std::string>& names, size_t size) {
    ZanthirOnPty here, there;
    if (start_at_menu(there, b, remote) != 0 || start_at_menu(here, a, local) != 0) return -1;
    // Each step's keys, and a word of the screen they lead to (the screen
    // is raw terminal output, so words without blanks).
    const struct {
        std::string keys;
        const char* then;
    } steps[] = {
        {kEnter, "SOURCE"},      // item 1, Copy Local to Remote: the drive window
        {kEnter, "ROOT"},        // drive C:, its tree
        {kDown + kEnter, "-->"},   // SRC, its pick list with the pointer
        {"", "-->"},             // the files tagged (below), still the pick list
        {"d", "TARGET"},         // the remote drive window
        {kEnter, "ROOT"},        // the other machine's drive C:, its tree
    };
    for (const auto& step : steps) {
        here.settle();
        if (step.keys.empty()) {
            // Enter tags and moves on; one at a time, each answered on the
            // screen before the next, as the keyboard buffer holds only 15.
            for (size_t i = 0; i < names.size(); ++i) {
                here.mark();
                here.keys(kEnter);
                if (!here.seen("\x1b[", 10)) return -1;
            }
            continue;
        }
        here.mark();
        here.keys(step.keys);
        if (!here.seen(step.then, 20)) {
            std::fprintf(stderr, "bench_copy_menu: no %s on the screen\n", step.then);
            if (getenv("BENCH_DEBUG")) std::fprintf(stderr, "%s\n", here.since_mark().c_str());
            return -1;
        }
    }
    here.settle();
    here.keys(kDown);
    here.settle(0.1);
    const double start = now();
    here.keys(kEnter);  // DST: the copy starts
    const std::string last = names.back();
    while (!arrived(remote + "/DST/" + last, local + "/SRC/" + last, size)) {
        if (now() - start > 600) return -1;
        usleep(500);
    }
    const double seconds = now() - start;
    // Both back at their menus before they are stopped, so that nothing of
    // theirs is left on the cable for the next transfer.
    here.settle(1.0);
    there.settle(1.0);
    for (const std::string& n : names) {
        if (read_file(remote + "/DST/" + n) != read_file(local + "/SRC/" + n)) return -1;
    }
    return seconds;
}

double fraction(double seconds) { return seconds > 0 ? static_cast<double>(kBigSize) / seconds / kWireBytesPerSecond : 0; }

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    char dir[] = "/tmp/zanthir-bench-copy-menu-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string root = dir;
    const std::string a = root + "/com-a", b = root + "/com-b";
    const std::string local = root + "/local", remote = root + "/remote", zm = root + "/zmodem";
    for (const std::string& d : {local, local + "/SRC", remote, remote + "/DST", zm}) mkdir(d.c_str(), 0700);
    write_file(local + "/ZANTHIR.DAT", settings_file(1));
    write_file(remote + "/ZANTHIR.DAT", settings_file(1));

    const pid_t cable = start_cable(a, b);
    if (cable < 0) {
        std::fprintf(stderr, "bench_copy_menu: cannot start %s\n", ZANTHIR_CABLE_BIN);
        return 1;
    }

    write_source(local + "/SRC/BIG.BIN", pattern(kBigSize, 1));
    const std::vector<std::string> big = {"BIG.BIN"};
    const double big_menu = copy_through_menu(a, b, local, remote, big, kBigSize);
    const double big_zmodem = zmodem_seconds(a, b, local + "/SRC", zm, big);

    unlink((local + "/SRC/BIG.BIN").c_str());
    std::vector<std::string> small;
    for (int i = 1; i <= kSmallFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%02d.BIN", i);
        small.push_back(name);
        write_source(local + "/SRC/" + name, pattern(kSmallSize, static_cast<uint32_t>(i)));
    }
    const double small_menu = copy_through_menu(a, b, local, remote, small, kSmallSize);
    const double small_zmodem = zmodem_seconds(a, b, local + "/SRC", zm, small);

    kill(cable, SIGTERM);
    waitpid(cable, nullptr, 0);
    const std::string cleanup = "rm -rf " + root;
    (void)!std::system(cleanup.c_str());

    auto failed = [](double s) { return s < 0 ? "  (FAILED)" : ""; };
    std::printf("Copy, Local to Remote through the menu, cable at 115,200 bit/s (11,520 bytes/s on the wire):\n");
    std::printf("one %zu-byte file:  zanthir %7.2f s  %6.4f of the line rate%s\n", kBigSize, big_menu,
                fraction(big_menu), failed(big_menu));
    std::printf("                       ZMODEM  %7.2f s  %6.4f of the line rate%s\n", big_zmodem,
                fraction(big_zmodem), failed(big_zmodem));
    std::printf("%d files of %zu bytes: zanthir %7.3f s per file (%.2f s)%s\n", kSmallFiles, kSmallSize,
                small_menu / kSmallFiles, small_menu, failed(small_menu));
    std::printf("                       ZMODEM  %7.3f s per file (%.2f s)%s\n", small_zmodem / kSmallFiles,
                small_zmodem, failed(small_zmodem));
    std::printf("goal: the single file at least 0.98 of the line rate: %s; ahead of ZMODEM: %s\n",
                fraction(big_menu) >= 0.98 ? "met" : "NOT met",
                big_menu > 0 && (big_zmodem < 0 || big_menu < big_zmodem) ? "met" : "NOT met");
    return big_menu < 0 || small_menu < 0 ? 1 : 0;
}
