// The checked stream between two Zanthirs through noise, in virtual time:
// the real sender and receiver (and the zstd codec main.cpp installs) on the
// tests' simulated cable (tests/support/checked_cable.h: 115,200 bit/s, the
// cable's 4 KiB of buffering, each data bit flipped with probability P in
// both directions), so a run is the same every time and takes seconds, not
// minutes. Random data and text (the project's own sources) at P = 0, 1e-7,
// 1e-6, 1e-5 over several seeds. Printed per case: the speed as a fraction
// of the line rate and of the clean line's, and where the time went:
// rounds (speed changes to the transfer speed), waits that ran to their
// limit on each side (count and seconds, by the limit's length), the bytes
// the sender sent at the transfer speed beyond the file's size (frames sent
// again and overhead, less what compression saved), and the frames sent
// again. Waits are summed over the seeds.
// Each end sleeps as the virtual PC does when the program looks idle (the
// cable's idle_sleeps; --no-idle-sleeps: never).
//   bench_checked_noise [--quick] [--size BYTES] [--seeds N] [--verbose] [--no-idle-sleeps]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/zstd_codec.h"
#include "link/block_codec.h"
#include "link/checked_stream.h"
#include "link/link_settings.h"
#include "support/checked_cable.h"
#include "text_set.h"

namespace {

constexpr double kLineBytesPerSecond = 11520.0;
constexpr double kTicksPerSecond = 18.2065;

// What one side of the stream did with its line, counted on the way.
struct Tally {
    int rounds = 0;
    std::map<int, int> expired;  // waits that ran to their limit, by limit in ticks
    std::map<int, double> expired_seconds;
    uint64_t bytes_at_speed = 0;
    uint64_t bytes_at_command = 0;
    int resent = 0;
};

// A line that passes everything to the cable's end and counts.
class CountingLine : public CheckedLine {
public:
    CountingLine(test::CheckedCable::End& end, test::CheckedCable& cable, Tally& tally)
        : end_(end), cable_(cable), tally_(tally) {}
    void send(const uint8_t* data, int length) override {
        (fast_ ? tally_.bytes_at_speed : tally_.bytes_at_command) += static_cast<uint64_t>(length);
        end_.send(data, length);
    }
    int receive_within(int limit_ticks) override {
        const int64_t began = cable_.now_us();
        const int byte = end_.receive_within(limit_ticks);
        if (byte < 0 && limit_ticks > 0) {
            ++tally_.expired[limit_ticks];
            tally_.expired_seconds[limit_ticks] += static_cast<double>(cable_.now_us() - began) / 1e6;
        }
        return byte;
    }
    void transfer_speed(uint16_t divisor) override {
        if (!fast_) ++tally_.rounds;
        fast_ = true;
        end_.transfer_speed(divisor);
    }
    void command_speed() override {
        fast_ = false;
        end_.command_speed();
    }
    uint32_t ticks() override { return end_.ticks(); }
    void note_silence() override { end_.note_silence(); }
    // The real line waits for the other end's speed change; the cable
    // changes speed once the bytes written have left, as a line with its
    // read count does, so there is nothing to wait for here.

private:
    test::CheckedCable::End& end_;
    test::CheckedCable& cable_;
    Tally& tally_;
    bool fast_ = false;
};

class CountingProgress : public CheckedProgress {
public:
    explicit CountingProgress(Tally& t) : tally_(t) {}
    void state(TransferState s) override {
        if (s == TransferState::kSendingAgain) ++tally_.resent;
    }

private:
    Tally& tally_;
};

const BlockCodec* zstd() {
    static const BlockCodec codec{host::zstd_compress, host::zstd_expand};
    return &codec;
}

struct Run {
    bool intact = false;
    double seconds = 0;
    Tally sender;
    Tally receiver;
};

bool g_idle_sleeps = true;

Run run_once(const std::vector<uint8_t>& data, double p, uint64_t seed) {
    test::CheckedCable cable(p, p, seed);
    cable.idle_sleeps = g_idle_sleeps;
    test::MemorySource source(data);
    test::MemorySink sink;
    Run r;
    CountingLine sender_line(cable.end(0), cable, r.sender);
    CountingLine receiver_line(cable.end(1), cable, r.receiver);
    CountingProgress progress(r.sender);
    const CheckedSettings settings{1, kMethodNoSync, zstd()};
    int sent = 99;
    int received = 99;
    CheckedReceived got;
    cable.run([&](CheckedLine&) { sent = checked_send(sender_line, source, settings, &progress); },
              [&](CheckedLine&) { received = checked_receive(receiver_line, sink, settings, 180, nullptr, &got); });
    r.intact = sent == kCheckedDone && received == kCheckedDone && sink.data == data;
    r.seconds = static_cast<double>(cable.now_us()) / 1e6;
    return r;
}

std::vector<uint8_t> seeded_random(size_t n, uint64_t seed) {
    std::mt19937_64 random(seed * 7919 + 1);
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out) b = static_cast<uint8_t>(random() & 0xFF);
    return out;
}

std::string waits(const Tally& t) {
    std::string out;
    for (const auto& [limit, count] : t.expired) {
        if (limit < 2) continue;  // the short polls of a stream at work
        char part[64];
        std::snprintf(part, sizeof part, " %dx%dt=%.1fs", count, limit, t.expired_seconds.at(limit));
        out += part;
    }
    return out.empty() ? " -" : out;
}

}  // namespace

int main(int argc, char** argv) {
    size_t size = 262144;
    int seeds = 4;
    bool verbose = false;
    std::vector<double> levels{0, 1e-7, 1e-6, 1e-5};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            levels = {0, 1e-5};
            seeds = 2;
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            size = static_cast<size_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
            seeds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "--no-idle-sleeps") == 0) {
            g_idle_sleeps = false;
        } else {
            std::fprintf(stderr, "usage: bench_checked_noise [--quick] [--size BYTES] [--seeds N] [--verbose] [--no-idle-sleeps]\n");
            return 2;
        }
    }
    const std::string text = bench::source_text(size);
    std::printf("checked stream in virtual time, %zu bytes, %d seeds, 115,200 bit/s, noise both ways\n", size,
                seeds);
    std::printf("%-6s %-7s %6s %7s %7s %6s %6s %8s  %s\n", "data", "P", "intact", "line", "clean", "rounds",
                "again", "extra", "waits to their limit (sender | receiver)");
    for (const char* kind : {"random", "text"}) {
        double clean = 0;
        for (double p : levels) {
            double fraction_sum = 0;
            int intact = 0;
            int rounds = 0;
            int resent = 0;
            double extra = 0;
            Tally sender_waits;
            Tally receiver_waits;
            for (int seed = 1; seed <= seeds; ++seed) {
                const std::vector<uint8_t> data =
                    std::strcmp(kind, "text") == 0 ? std::vector<uint8_t>(text.begin(), text.end())
                                                   : seeded_random(size, static_cast<uint64_t>(seed));
                const Run r = run_once(data, p, static_cast<uint64_t>(seed) * 1000 + 7);
                const double fraction = static_cast<double>(size) / kLineBytesPerSecond / r.seconds;
                fraction_sum += fraction;
                intact += r.intact ? 1 : 0;
                rounds += r.sender.rounds;
                resent += r.sender.resent;
                extra += static_cast<double>(r.sender.bytes_at_speed) - static_cast<double>(size);
                for (const auto& [limit, count] : r.sender.expired) {
                    sender_waits.expired[limit] += count;
                    sender_waits.expired_seconds[limit] += r.sender.expired_seconds.at(limit);
                }
                for (const auto& [limit, count] : r.receiver.expired) {
                    receiver_waits.expired[limit] += count;
                    receiver_waits.expired_seconds[limit] += r.receiver.expired_seconds.at(limit);
                }
                if (verbose) {
                    std::printf("  %-6s %-7g seed %d: %s %.3f of the line, %.1f s, %d rounds, %d again, %llu bytes "
                                "at speed; sender%s | receiver%s\n",
                                kind, p, seed, r.intact ? "intact" : "LOST", fraction, r.seconds, r.sender.rounds,
                                r.sender.resent, static_cast<unsigned long long>(r.sender.bytes_at_speed),
                                waits(r.sender).c_str(), waits(r.receiver).c_str());
                }
            }
            const double mean = fraction_sum / seeds;
            if (p == 0) clean = mean;
            std::printf("%-6s %-7g %3d/%-2d %7.3f %7.3f %6.1f %6.1f %8.0f  %s |%s\n", kind, p, intact, seeds, mean,
                        clean > 0 ? mean / clean : 0.0, static_cast<double>(rounds) / seeds,
                        static_cast<double>(resent) / seeds, extra / seeds, waits(sender_waits).c_str(),
                        waits(receiver_waits).c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
