// Benchmark: the tree of a drive of 1,000 directories (the root and 999
// below it, three levels deep), scanned into the tree table (goal: under
// 50 ms), and the same tree's listing sent by a real zanthir at its main
// menu through the virtual cable at 19,200 bit/s to this process (the
// program's own modules as the requesting machine), as a ratio of the time
// its bytes need on the wire: every byte of both sides at 10 bits, and the
// pacing delay after every paced byte of the sender (goal: within 1.2).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_basics.h"
#include "cable_start.h"
#include "files/listing_exchange.h"
#include "files/tree_table.h"
#include "link/receive_queue.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"
#include "requester.h"
#include "zanthir_on_pty.h"

namespace {

using bench::Requester;
using bench::Server;

using Clock = std::chrono::steady_clock;

constexpr double kByteSeconds = 10.0 / 19200.0;
constexpr double kPacingSeconds = 521e-6;  // the program's pacing pause

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// 9 directories in the root, 10 in each of them, 10 in each of those.
void make_tree(const std::string& root) {
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 10; ++j)
            for (int k = 0; k < 10; ++k)
                std::filesystem::create_directories(root + "/TOP" + std::to_string(i) + "/MID" + std::to_string(j) +
                                                    "/LEAF" + std::to_string(k));
}

struct ScanResult {
    double first_ms = 0;
    double best_ms = 0;
    double best_lines_ms = 0;  // build_tree_lines alone
    int entries = 0;
};

ScanResult measure_scan(const std::string& drive) {
    ScanResult r;
    Requester m;
    if (m.start("", drive) != 0) return r;
    for (int round = 0; round < 6; ++round) {
        const auto t0 = Clock::now();
        scan_tree("C:");
        const auto t1 = Clock::now();
        build_tree_lines();
        const double ms = ms_since(t0);
        const double lines_ms = ms_since(t1);
        if (round == 0) r.first_ms = ms;
        r.best_ms = round == 0 ? ms : std::min(r.best_ms, ms);
        r.best_lines_ms = round == 0 ? lines_ms : std::min(r.best_lines_ms, lines_ms);
    }
    r.entries = tree_count;
    release_tree();
    return r;
}

// The bytes of the listing of the entries now in the tree table, as the
// other side sent them.
struct WireBytes {
    long sent = 0;   // by the serving side, BEL included
    long paced = 0;  // of those, followed by the pacing delay
    long naks = 0;   // by this side
};

WireBytes listing_bytes() {
    WireBytes w;
    auto line = [&](const std::string& text) {
        w.sent += static_cast<long>(text.size()) + 2;
        w.paced += static_cast<long>(text.size()) + 2;
    };
    w.sent = 1;  // BEL, sent without a pause
    for (int i = 0; i < tree_count; ++i) {
        const TreeEntry& e = *tree_table[i];
        line(std::to_string(i));
        line(e.path);
        line(e.name);
        line(std::to_string(e.level));
        line(e.line);
    }
    line(std::to_string(tree_count));
    for (int i = 0; i < 4; ++i) line("");
    line("\x06\x06\x06");
    w.naks = 5L * (tree_count + 1) + 1;
    return w;
}

struct ListingResult {
    bool ok = false;
    double seconds = 0;
    int entries = 0;
    WireBytes bytes;
};

// The drive exchange of CMD_GET_TREE for C:, then the listing, timed from
// its first byte (BEL) to its end line.
ListingResult measure_listing(const std::string& port, const std::string& drive) {
    ListingResult r;
    Requester m;
    if (m.start(port, drive) != 0) return r;
    link_send_text(CMD_GET_TREE);
    if (link_wait_any() != 'C') return r;
    link_send_byte('C');
    if (link_receive_byte() != ACK) return r;
    link_send_byte(ACK);
    while (queue_empty()) pc::bios_ticks();  // the other side scans
    const auto t0 = Clock::now();
    const int result = receive_tree_listing();
    r.seconds = ms_since(t0) / 1000.0;
    r.entries = tree_count;
    r.bytes = listing_bytes();
    r.ok = result == 0;
    link_send_text(CMD_QUIT);
    link_wait_any();
    release_tree();
    return r;
}

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    char dir[] = "/tmp/zanthir-bench-listing-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string root = dir;
    const std::string drive = root + "/drive";
    const std::string requester_drive = root + "/requester";
    std::filesystem::create_directories(requester_drive);
    make_tree(drive);
    bench::write_file(drive + "/ZANTHIR.DAT", bench::settings_file());
    // A tree that has just been written is read afresh every time; an
    // existing one is what the program normally meets.
    sleep(3);

    const ScanResult scan = measure_scan(drive);

    ListingResult listing;
    const std::string a = root + "/com-a", b = root + "/com-b";
    const pid_t cable = start_cable(a, b);
    if (cable < 0) {
        std::fprintf(stderr, "bench_listing: cannot start %s\n", ZANTHIR_CABLE_BIN);
    } else {
        Server server;
        if (server.start(a, drive) != 0) {
            std::fprintf(stderr, "bench_listing: the serving zanthir did not start\n");
        } else {
            listing = measure_listing(b, requester_drive);
            server.stop();
        }
        kill(cable, SIGTERM);
        waitpid(cable, nullptr, 0);
    }
    const std::string cleanup = "rm -rf " + root;
    (void)!std::system(cleanup.c_str());

    std::printf("tree scan of %d directories (with display lines): %.2f ms first, %.2f ms best of 6, of which "
                "%.2f ms the display lines (goal: under 50 ms)\n",
                scan.entries, scan.first_ms, scan.best_ms, scan.best_lines_ms);
    const WireBytes& w = listing.bytes;
    const double wire = static_cast<double>(w.sent + w.naks) * kByteSeconds + static_cast<double>(w.paced) * kPacingSeconds;
    std::printf("tree listing at 19,200 bit/s: %d entries, %ld bytes sent and %ld NAKs answered, %s\n",
                listing.entries, w.sent, w.naks, listing.ok ? "received" : "FAILED");
    const double bytes_only = static_cast<double>(w.sent + w.naks) * kByteSeconds;
    std::printf("  %.2f s against %.2f s on the wire (bytes %.2f s, pacing %.2f s): %.3f x (goal: within 1.2)\n",
                listing.seconds, wire, bytes_only, static_cast<double>(w.paced) * kPacingSeconds,
                wire > 0 ? listing.seconds / wire : 0);
    // The pacing pause runs while its byte is still leaving the UART, so the
    // line cannot go faster than its bytes alone; that floor, for scale.
    std::printf("  %.3f x the bytes alone\n", bytes_only > 0 ? listing.seconds / bytes_only : 0);
    return 0;
}
