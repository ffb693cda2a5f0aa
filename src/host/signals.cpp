#include "host/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace host {

namespace {

constexpr int kMaxCleanups = 16;

struct Entry {
    Cleanup cleanup;
    void* context;
    void (*plain)();
};

Entry g_entries[kMaxCleanups];
std::atomic<int> g_count{0};
std::atomic<bool> g_ran{false};
std::atomic<bool> g_in_signal{false};
std::atomic<bool> g_holding{false};
std::atomic<int> g_held{0};
bool g_installed = false;
bool g_install_ok = false;

// Every signal whose default action ends the process: left to that default,
// one of them (kill -USR1, an alarm, a write to a closed pipe) would leave
// the terminal raw.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT,   SIGPIPE, SIGALRM, SIGUSR1,
                                  SIGUSR2, SIGPWR,  SIGVTALRM, SIGPROF,   SIGXCPU, SIGXFSZ, SIGSTKFLT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

struct sigaction g_previous_fatal[sizeof kFatalSignals / sizeof kFatalSignals[0]];

// Blocks the handled signals while cleanups run, so that a signal arriving
// meanwhile waits instead of cutting them short.
void block_handled_signals(sigset_t* old) {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, old);
}

void run_all() {
    if (g_ran.exchange(true)) return;
    for (int i = g_count.load() - 1; i >= 0; --i) {
        const Entry e = g_entries[i];
        if (e.plain) e.plain();
        else if (e.cleanup) e.cleanup(e.context);
    }
}

void on_ending_signal(int signal_number) {
    // The first one while held is noted; the alarm ends a hold that never
    // comes to its release, and a second signal ends the process at once.
    if (g_holding.load() && g_held.load() == 0 && signal_number != SIGALRM) {
        g_held = signal_number;
        alarm(kHoldSeconds);
        return;
    }
    if (g_held.load() != 0) signal_number = g_held.load();
    g_in_signal = true;
    run_all();
    _exit(128 + signal_number);
}

void on_fatal_signal(int signal_number) {
    g_in_signal = true;
    run_all();
    g_in_signal = false;
    // End as the signal would have: the earlier handler (a debugger's or a
    // sanitizer's) or the default action.
    for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
        if (kFatalSignals[i] != signal_number) continue;
        // Without the earlier handler back, this one would run again.
        if (sigaction(signal_number, &g_previous_fatal[i], nullptr) != 0) signal(signal_number, SIG_DFL);
    }
    raise(signal_number);
}

void at_exit() { run_cleanups(); }

// An ending signal that someone else already handles or ignores (a process
// started under nohup, a fuzzer's timer) stays theirs; only the default
// action, which would end the process with nothing cleaned up, is taken over.
bool left_to_default(int signal_number) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) return true;
    return !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
}

// False when a handler could not be installed; the registry then takes no
// cleanups, which could not be relied on.
bool install() {
    if (g_installed) return g_install_ok;
    g_installed = true;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
    action.sa_handler = on_ending_signal;
    for (int s : kEndingSignals) {
        if (!left_to_default(s)) continue;
        if (sigaction(s, &action, nullptr) != 0) return false;
    }
    action.sa_handler = on_fatal_signal;
    action.sa_flags = SA_NODEFER;
    for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
        if (sigaction(kFatalSignals[i], &action, &g_previous_fatal[i]) != 0) return false;
    }
    g_install_ok = true;
    std::atexit(at_exit);
    return true;
}

int add_entry(const Entry& entry) {
    if (!install()) return -1;
    const int n = g_count.load();
    if (n == kMaxCleanups) return -1;
    g_entries[n] = entry;
    g_count.store(n + 1);
    return 0;
}

void remove_entry(const Entry& entry) {
    sigset_t old;
    block_handled_signals(&old);
    const int n = g_count.load();
    for (int i = 0; i < n; ++i) {
        const Entry& e = g_entries[i];
        if (e.cleanup == entry.cleanup && e.context == entry.context && e.plain == entry.plain) {
            for (int k = i; k + 1 < n; ++k) g_entries[k] = g_entries[k + 1];
            g_count.store(n - 1);
            break;
        }
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

int add_cleanup(Cleanup cleanup, void* context) {
    return add_entry({cleanup, context, nullptr});
}

int add_cleanup(void (*cleanup)()) {
    return add_entry({nullptr, nullptr, cleanup});
}

void remove_cleanup(Cleanup cleanup, void* context) {
    remove_entry({cleanup, context, nullptr});
}

void remove_cleanup(void (*cleanup)()) {
    remove_entry({nullptr, nullptr, cleanup});
}

void run_cleanups() {
    sigset_t old;
    block_handled_signals(&old);
    run_all();
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void exit_after_signal(int signal_number) {
    sigset_t old;
    block_handled_signals(&old);
    run_all();
    _exit(128 + signal_number);
}

bool in_signal_cleanup() {
    return g_in_signal.load();
}

// Holding needs the handlers, even where no cleanup was registered yet.
void hold_ending_signals() {
    install();
    g_holding = true;
}

int held_ending_signal() {
    return g_held.load();
}

bool hold_instead_of_ending(int signal_number) {
    if (!g_holding.load()) return false;
    if (g_held.load() == 0) {
        g_held = signal_number;
        alarm(kHoldSeconds);
    }
    return true;
}

void release_ending_signals() {
    g_holding = false;
    const int held = g_held.load();
    if (held != 0) exit_after_signal(held);
}

}  // namespace host
