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
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cable_start.h"
#include "host/serial_termios2.h"

namespace {

constexpr double kWireBytesPerSecond = 11520.0;
constexpr size_t kBigSize = 262144;
constexpr int kSmallFiles = 50;
constexpr size_t kSmallSize = 1024;

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

// A source file with a time on an even second, which file times on the
// link (two-second steps) carry exactly.
void write_source(const std::string& path, const std::string& data) {
    write_file(path, data);
    const time_t even = time(nullptr) / 2 * 2;
    const utimbuf times{even, even};
    utime(path.c_str(), &times);
}

std::string pattern(size_t size, uint32_t seed) {
    std::string s(size, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

// Manual port 1, 115,200 bit/s, No Sync, no sound, plain windows.
std::string settings_file() {
    const int16_t fields[6] = {2, 1, 1, 1, 0, 0};
    std::string data;
    for (int16_t f : fields) {
        data += static_cast<char>(f & 0xFF);
        data += static_cast<char>((f >> 8) & 0xFF);
    }
    return data + std::string("ZANTHIR Set Up Data") + '\0';
}

// One zanthir on a pseudo-terminal: keys in, screen output kept as raw
// bytes, with the time of the last output to tell when a screen is drawn.
class Program {
public:
    ~Program() { stop(); }

    int start(const std::string& port, const std::string& drive) {
        const pid_t pid = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid < 0) return -1;
        if (pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            if (chdir(drive.c_str()) != 0) _exit(126);
            execl(ZANTHIR_BIN, "zanthir", "--com1", port.c_str(), "--drive", ("C=" + drive).c_str(), "--printer",
                  "/dev/null", static_cast<char*>(nullptr));
            _exit(127);
        }
        pid_ = pid;
        last_output_ = now();
        drain_ = std::thread([this] {
            char buffer[4096];
            while (!stopping_) {
                pollfd p{master_, POLLIN, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0) break;
                std::lock_guard<std::mutex> lock(mutex_);
                output_ += std::string(buffer, static_cast<size_t>(n));
                last_output_ = now();
            }
        });
        return seen("Main Menu", 10) ? 0 : -1;
    }

    void keys(const std::string& k) { (void)!write(master_, k.data(), k.size()); }

    // True once the text has appeared in the output since the last mark.
    bool seen(const std::string& text, double timeout) {
        const double end = now() + timeout;
        while (now() < end) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (output_.find(text, mark_) != std::string::npos) return true;
            }
            usleep(2000);
        }
        return false;
    }
    std::string since_mark() {
        std::lock_guard<std::mutex> lock(mutex_);
        return output_.substr(mark_);
    }
    void mark() {
        std::lock_guard<std::mutex> lock(mutex_);
        mark_ = output_.size();
    }
    // Waits until the screen has been still for the given time.
    void settle(double quiet = 0.3) {
        for (;;) {
            double last;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                last = last_output_;
            }
            if (now() - last >= quiet) return;
            usleep(5000);
        }
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        stopping_ = true;
        if (drain_.joinable()) drain_.join();
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    std::thread drain_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::string output_;
    size_t mark_ = 0;
    double last_output_ = 0;
};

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
    Program here, there;
    if (there.start(b, remote) != 0 || here.start(a, local) != 0) return -1;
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

// ---- ZMODEM over the same cable ------------------------------------------------------

pid_t start_on_line(const std::string& port, const std::string& directory, const std::vector<std::string>& argv) {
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
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Seconds until the receiver has ended with every file; -1 on failure.
double zmodem(const std::string& a, const std::string& b, const std::string& source_dir,
              const std::string& target_dir, const std::vector<std::string>& names) {
    std::vector<std::string> send = {"sz", "-b", "-q"};
    send.insert(send.end(), names.begin(), names.end());
    const double start = now();
    const pid_t sender = start_on_line(b, source_dir, send);
    usleep(100000);
    const pid_t receiver = start_on_line(a, target_dir, {"rz", "-b", "-y", "-q"});
    int status = -1;
    waitpid(receiver, &status, 0);
    const double seconds = now() - start;
    for (int i = 0; i < 100 && waitpid(sender, nullptr, WNOHANG) == 0; ++i) usleep(100000);
    kill(sender, SIGKILL);
    waitpid(sender, nullptr, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    for (const std::string& n : names) {
        if (read_file(target_dir + "/" + n) != read_file(source_dir + "/" + n)) return -1;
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
    write_file(local + "/ZANTHIR.DAT", settings_file());
    write_file(remote + "/ZANTHIR.DAT", settings_file());

    const pid_t cable = start_cable(a, b);
    if (cable < 0) {
        std::fprintf(stderr, "bench_copy_menu: cannot start %s\n", ZANTHIR_CABLE_BIN);
        return 1;
    }

    write_source(local + "/SRC/BIG.BIN", pattern(kBigSize, 1));
    const std::vector<std::string> big = {"BIG.BIN"};
    const double big_menu = copy_through_menu(a, b, local, remote, big, kBigSize);
    const double big_zmodem = zmodem(a, b, local + "/SRC", zm, big);

    unlink((local + "/SRC/BIG.BIN").c_str());
    std::vector<std::string> small;
    for (int i = 1; i <= kSmallFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%02d.BIN", i);
        small.push_back(name);
        write_source(local + "/SRC/" + name, pattern(kSmallSize, static_cast<uint32_t>(i)));
    }
    const double small_menu = copy_through_menu(a, b, local, remote, small, kSmallSize);
    const double small_zmodem = zmodem(a, b, local + "/SRC", zm, small);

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
