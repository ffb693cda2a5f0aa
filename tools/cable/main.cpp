// zanthir-cable: a virtual null-modem cable between two pseudo-terminals.
#include <signal.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "noise.h"
#include "options.h"
#include "pty_link.h"
#include "relay.h"

namespace {

// Set in the signal handler and polled by the relay's loop; volatile sig_atomic_t is what a
// handler may write and the loop must reread.
volatile sig_atomic_t g_stop = 0;

void on_stop_signal(int) {
    g_stop = 1;
}

// The stop signals are blocked except while the relay waits, so none is
// lost between its check of the flag and its wait.
// 0, or -1 with the reason.
int catch_stop_signals(sigset_t& wait_mask, std::string& error) {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        if (sigaction(s, &action, nullptr) != 0) {
            error = std::string("cannot handle a stop signal: ") + std::strerror(errno);
            return -1;
        }
        sigaddset(&stops, s);
    }
    // Without this, a write to a pipe whose reader has gone would end the process before the links
    // are removed.
    signal(SIGPIPE, SIG_IGN);
    // The handlers are in place before the block, and the caller's former mask becomes the base of
    // wait_mask.
    sigprocmask(SIG_BLOCK, &stops, &wait_mask);
    // Taken out explicitly because a parent may have started the process with these signals
    // already blocked, and then the wait would never let them in.
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigdelset(&wait_mask, s);
    return 0;
}

void print_counters(const Relay& relay, const CableOptions& options) {
    const DirectionCounters& ab = relay.direction(0).counters();
    const DirectionCounters& ba = relay.direction(1).counters();
    std::fprintf(stderr, "zanthir-cable: a_to_b=%llu b_to_a=%llu garbled=%llu flipped=%llu",
                 static_cast<unsigned long long>(ab.bytes), static_cast<unsigned long long>(ba.bytes),
                 static_cast<unsigned long long>(ab.garbled + ba.garbled),
                 static_cast<unsigned long long>(ab.flipped + ba.flipped));
    // Printed so that a run with a randomly drawn seed can be repeated with --seed.
    if (options.noise > 0) std::fprintf(stderr, " seed=%llu", static_cast<unsigned long long>(options.seed));
    std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
    CableOptions options;
    std::string error;
    if (parse_cable_options(argc, argv, options, error) != 0) {
        std::fprintf(stderr, "zanthir-cable: %s\n", error.c_str());
        print_cable_usage(stderr);
        return 2;
    }
    if (options.help) {
        print_cable_usage(stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zanthir-cable %s\n", ZANTHIR_VERSION);
        return 0;
    }
    if (!options.seed_given) options.seed = (static_cast<uint64_t>(std::random_device{}()) << 32) | std::random_device{}();

    sigset_t wait_mask;
    if (catch_stop_signals(wait_mask, error) != 0) {
        std::fprintf(stderr, "zanthir-cable: %s\n", error.c_str());
        return 1;
    }
    // Bytes arrive on their microsecond, not whenever the kernel likes.
    prctl(PR_SET_TIMERSLACK, 1000UL);

    PtyLink a, b;
    if (open_link(options.path_a, a, options.read_count, error) != 0) {
        std::fprintf(stderr, "zanthir-cable: %s\n", error.c_str());
        return 1;
    }
    if (open_link(options.path_b, b, options.read_count, error) != 0) {
        std::fprintf(stderr, "zanthir-cable: %s\n", error.c_str());
        close_link(a);
        return 1;
    }
    std::printf("ready %s %s\n", options.path_a.c_str(), options.path_b.c_str());
    std::fflush(stdout);

    Noise noise(options.noise, options.seed);
    Relay relay(a, b, options.delay_ms * 1000000LL, noise, options.read_count);
    const int result = relay.run(&g_stop, &wait_mask, error);
    if (result != 0) std::fprintf(stderr, "zanthir-cable: %s\n", error.c_str());

    close_link(a);
    close_link(b);
    print_counters(relay, options);
    return result == 0 ? 0 : 1;
}
