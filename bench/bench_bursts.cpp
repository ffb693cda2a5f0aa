// Benchmark: bytes that arrive together, as a USB adapter, a network link
// or a busy host hands them over. A real zanthir listens on a loopback
// port and this process, the other machine, writes to it over TCP:
//
// - to the serving zanthir at its main menu, an erase request with a
//   79-byte path line in one write, alone and behind 100, 1,000 and 4,000
//   junk bytes in the same write: the delay from that write to the last
//   byte of the answer (goal: within 2 ms);
// - to a requesting zanthir running Directory - Remote, the listing of a
//   1,000-directory tree, each line written whole after the NAK that asks
//   for it: the time from BEL to the NAK that asks for the end line,
//   against the time the same bytes need on a line of 19,200 bit/s at 10
//   bits a byte (goal: within 1.2 times).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_basics.h"
#include "support/loopback_port.h"
#include "zanthir_on_pty.h"

namespace {

constexpr char kEsc = 0x1B, kAck = 0x06, kNak = 0x15, kBel = 0x07;
constexpr double kByteSeconds = 10.0 / 19200.0;

using Link = test::LoopbackConnection;

// Bytes until the one given has come; false after timeout_ms without a byte.
bool read_until(Link& link, int wanted, int timeout_ms) {
    for (;;) {
        const int b = link.read_byte(timeout_ms);
        if (b < 0) return false;
        if (b == wanted) return true;
    }
}

// ---- Requests to the serving zanthir ----------------------------------------

struct Delays {
    bool ok = false;
    double median_ms = 0, max_ms = 0;
};

// C:/ and eight directories of eight letters, then A.TX: 79 bytes.
const std::string kLongPath = "C:/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/A.TX";

// Bytes of every value but "?", so never a request: ESC and the byte
// after it are junk too.
std::string junk(size_t size) {
    std::string bytes = bench::pattern(size, 7);
    std::replace(bytes.begin(), bytes.end(), '?', ' ');
    return bytes;
}

// The erase request behind junk_size junk bytes, in one write, rounds
// times with the server idle between them; from the write to the third ACK.
Delays measure_request(Link& link, size_t junk_size, int rounds) {
    Delays d;
    std::vector<double> ms;
    const std::string burst = junk(junk_size) + "\x1b?f" + kLongPath + "\r\n";
    for (int round = 0; round < rounds; ++round) {
        usleep(50000);
        // From just before the write: on the loopback address the answer can
        // be back before the write call returns.
        const double t0 = bench::now();
        if (!link.write(burst)) return d;
        for (int i = 0; i < 3; ++i) {
            if (link.read_byte(30000) != kAck) return d;
        }
        ms.push_back((bench::now() - t0) * 1000);
    }
    std::sort(ms.begin(), ms.end());
    d.ok = true;
    d.median_ms = ms[ms.size() / 2];
    d.max_ms = ms.back();
    return d;
}

// ---- A listing to the requesting zanthir ------------------------------------

// The lines of the tree listing of the root and 999 directories three
// levels deep (9, 90 and 900), the trailing group included.
std::vector<std::string> tree_lines() {
    struct Entry {
        std::string path, name;
        int level;
    };
    std::vector<Entry> entries = {{"C:/", "ROOT", 0}};
    for (int i = 0; i < 9; ++i) {
        const std::string top = "C:/TOP" + std::to_string(i);
        entries.push_back({top, "TOP" + std::to_string(i), 1});
        for (int j = 0; j < 10; ++j) {
            const std::string mid = top + "/MID" + std::to_string(j);
            entries.push_back({mid, "MID" + std::to_string(j), 2});
            for (int k = 0; k < 10; ++k) entries.push_back({mid + "/LEAF" + std::to_string(k), "LEAF" + std::to_string(k), 3});
        }
    }
    std::vector<std::string> lines;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        std::string display = e.level == 0 ? "" : " ";
        for (int k = 1; k < e.level; ++k) display += "\xB3    ";
        if (e.level > 0) display += "\xC3\xC4\xC4\xC4";
        lines.insert(lines.end(), {std::to_string(i), e.path, e.name, std::to_string(e.level), display + e.name});
    }
    lines.insert(lines.end(), {std::to_string(entries.size()), "", "", "", ""});
    return lines;
}

struct ListingResult {
    bool ok = false;
    double seconds = 0;
    long bytes = 0;  // both ways, BEL to the last NAK
    size_t lines = 0;
};

// Directory - Remote chosen by keys on the requesting zanthir; this side
// answers ESC ? b as the other machine and sends the listing.
ListingResult measure_listing(bench::ZanthirOnPty& requester, Link& link) {
    ListingResult r;
    auto failed = [&](const char* why) {
        std::fprintf(stderr, "bench_bursts: %s\n", why);
        return r;
    };
    requester.keys("D\x1b[C");  // the Directory group, then Remote
    requester.settle(0.3);
    requester.keys("\r");
    if (!read_until(link, kEsc, 10000) || link.read_byte(1000) != '?' || link.read_byte(1000) != 'b') {
        return failed("no ESC ? b from the requesting zanthir");
    }
    link.write("C");
    requester.settle(0.3);  // the drive prompt, where Enter takes C:
    requester.keys("\r");
    if (link.read_byte(10000) != 'C') return failed("no drive letter");
    link.write(std::string(1, kAck));
    if (link.read_byte(10000) < 0) return failed("no ACK");
    const std::vector<std::string> lines = tree_lines();
    const double t0 = bench::now();
    link.write(std::string(1, kBel));
    r.bytes = 1;
    for (const std::string& line : lines) {
        if (link.read_byte(30000) != kNak) return failed("no NAK for a line");
        link.write(line + "\r\n");
        r.bytes += 1 + static_cast<long>(line.size()) + 2;
    }
    if (link.read_byte(30000) != kNak) return failed("no last NAK");
    r.seconds = bench::now() - t0;
    r.bytes += 1;
    r.lines = lines.size();
    requester.mark();
    link.write(std::string(3, kAck) + "\r\n");
    r.ok = requester.seen("Tree", 10);  // the tree screen's title
    requester.settle(0.3);
    requester.keys("\x1b");  // the tree, then the main menu
    requester.settle(0.3);
    requester.keys("\x1b");
    requester.settle(0.3);
    requester.keys("y");
    return r;
}

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    char dir[] = "/tmp/zanthir-bench-bursts-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string root = dir;
    const std::string serving_drive = root + "/serving", requesting_drive = root + "/requesting";
    std::filesystem::create_directories(serving_drive);
    std::filesystem::create_directories(requesting_drive);

    const size_t junk_sizes[] = {0, 100, 1000, 4000};
    Delays delays[4];
    {
        const uint16_t port = test::free_loopback_port();
        bench::Server server;
        Link link;
        if (server.start("listen:127.0.0.1:" + std::to_string(port), serving_drive) != 0 || !link.open(port)) {
            std::fprintf(stderr, "bench_bursts: the serving zanthir did not start\n");
        } else {
            for (int i = 0; i < 4; ++i) delays[i] = measure_request(link, junk_sizes[i], 20);
            link.write("\x1b?I");  // quit
            link.read_byte(5000);
        }
        server.stop();
    }

    ListingResult listing;
    {
        const uint16_t port = test::free_loopback_port();
        bench::ZanthirOnPty requester;
        Link link;
        if (requester.start({"--com1", "listen:127.0.0.1:" + std::to_string(port), "--drive", "C=" + requesting_drive,
                             "--printer", "/dev/null"}) != 0 ||
            !requester.seen("Main Menu", 10) || !link.open(port)) {
            std::fprintf(stderr, "bench_bursts: the requesting zanthir did not start\n");
        } else {
            requester.settle(0.3);
            listing = measure_listing(requester, link);
        }
        requester.stop(5);
    }
    const std::string cleanup = "rm -rf " + root;
    (void)!std::system(cleanup.c_str());

    std::printf("a request written in one burst, to the last byte of its answer (20 rounds each; goal: within 2 ms):\n");
    for (int i = 0; i < 4; ++i) {
        const std::string what = junk_sizes[i] == 0 ? std::string("erase, 79-byte path line") :
                                                      "the same behind " + std::to_string(junk_sizes[i]) + " junk bytes";
        if (!delays[i].ok) {
            std::printf("  %-40s FAILED\n", what.c_str());
            continue;
        }
        std::printf("  %-40s median %.3f ms, max %.3f ms\n", what.c_str(), delays[i].median_ms, delays[i].max_ms);
    }
    const double wire = static_cast<double>(listing.bytes) * kByteSeconds;
    std::printf("tree listing of 1,000 directories, each line written whole after its NAK: %zu lines, %ld bytes, %s\n",
                listing.lines, listing.bytes, listing.ok ? "shown" : "FAILED");
    std::printf("  %.3f s against %.2f s on the wire at 19,200 bit/s: %.3f x (goal: within 1.2)\n", listing.seconds, wire,
                wire > 0 ? listing.seconds / wire : 0);
    return 0;
}
