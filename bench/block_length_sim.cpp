// Simulation that chose the block length rule of the sending streams: a
// 1 MiB file crosses a line whose bits flip independently with probability
// P, at 115,200 bit/s, for several runs of accepted blocks before the length
// doubles. A block is rejected when a bit of its data flips; a flipped bit in
// the exchange's own bytes at command speed costs a time limit. Prints the
// mean fraction of the clean line's rate and the worst of the runs.
// Not a benchmark of the program: a tool (run by hand).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "protocol/block_length.h"

namespace {

constexpr double kDataBytesPerSecond = 11520.0;  // 115,200 bit/s, 10 bits a byte
constexpr double kFileBytes = 1048576.0;
// Per block: the exchange at command speed (about 18 bytes with their pacing,
// the turnarounds) and the bits of it that noise can hit.
constexpr double kExchangeSeconds = 0.015;
constexpr int kExchangeBits = 18 * 8;
constexpr double kTimeLimitSeconds = 180 / 18.2065;
constexpr int kRuns = 400;

struct Outcome {
    double seconds = 0;
    bool given_up = false;
};

Outcome send_file(double p, int run, std::mt19937_64& random) {
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    Outcome o;
    BlockLength s;
    double left = kFileBytes;
    int rejected_in_a_row = 0;
    while (left > 0) {
        const int length = left < s.length ? static_cast<int>(left) : s.length;
        o.seconds += kExchangeSeconds + length / kDataBytesPerSecond;
        const bool data_hit = uniform(random) >= std::pow(1.0 - p, 8.0 * length);
        const bool exchange_hit = uniform(random) >= std::pow(1.0 - p, kExchangeBits);
        if (exchange_hit) o.seconds += kTimeLimitSeconds;
        const bool accepted = !data_hit && !exchange_hit;
        if (accepted) {
            left -= length;
            rejected_in_a_row = 0;
        } else if (++rejected_in_a_row == 7) {
            o.given_up = true;
            return o;
        }
        s = after_verdict(s, accepted, run);
    }
    return o;
}

}  // namespace

int main() {
    const double clean = kFileBytes / kDataBytesPerSecond;
    const double levels[] = {0, 1e-7, 1e-6, 3e-6, 1e-5, 3e-5};
    const int runs[] = {1, 2, 4, 8, 12, 16, 24, 32, 1000000};  // 1000000: never doubles
    std::printf("fraction of the clean line rate, mean (worst) of %d files; run = accepted blocks before doubling\n",
                kRuns);
    std::printf("%8s", "run");
    for (double p : levels) std::printf("  %14g", p);
    std::printf("\n");
    for (int run : runs) {
        if (run == 1000000) std::printf("%8s", "never");
        else std::printf("%8d", run);
        for (double p : levels) {
            std::mt19937_64 random(12345);
            double sum = 0, worst = 1e9;
            int given_up = 0;
            for (int r = 0; r < kRuns; ++r) {
                const Outcome o = send_file(p, run, random);
                if (o.given_up) ++given_up;
                const double f = o.given_up ? 0 : clean / o.seconds;
                sum += f;
                if (f < worst) worst = f;
            }
            std::printf("  %6.3f (%5.3f)%s", sum / kRuns, worst, given_up ? "!" : "");
        }
        std::printf("\n");
    }
    return 0;
}
