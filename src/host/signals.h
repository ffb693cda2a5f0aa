// Cleanups that must run however the process ends: the terminal back in
// its own modes, the serial port released. They run once, newest first,
// at a terminating signal (then the process exits with 128 + the signal
// number), at exit(), or when the program calls run_cleanups() itself.
//
// A cleanup may run inside a signal handler: it must then keep to
// async-signal-safe calls. in_signal_cleanup() tells it which case it is in.
#pragma once

namespace host {

using Cleanup = void (*)(void* context);

// Registers a cleanup and, the first time, installs the handlers for every
// signal that would end the process: SIGTERM, SIGHUP, SIGINT, SIGQUIT and
// the others whose default is to end it (SIGPIPE, SIGALRM, SIGUSR1 ...), and
// the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS,
// SIGTRAP, which end the process as they would have after the cleanups).
// Returns 0, or -1 when the registry is full or the handlers could not be
// installed.
int add_cleanup(Cleanup cleanup, void* context);
int add_cleanup(void (*cleanup)());
// Forgets a cleanup (an object that registered itself and goes away).
void remove_cleanup(Cleanup cleanup, void* context);
void remove_cleanup(void (*cleanup)());

// Runs the cleanups now, once; later calls and signals run nothing more.
void run_cleanups();

// Runs the cleanups and ends the process as the signal would: exit status
// 128 + signal. For a hangup found by reading (the terminal went away).
[[noreturn]] void exit_after_signal(int signal_number);

// True while cleanups run from a signal handler.
bool in_signal_cleanup();

// Holds back an ending signal (SIGTERM, SIGINT, SIGHUP ...) while the
// program finishes what must not be cut (a received copy keeping what
// arrived): the first one is only noted, and the process ends at the
// release, or after kHoldSeconds if the release never comes, or at a second
// ending signal. The fatal signals are never held.
constexpr unsigned kHoldSeconds = 5;
void hold_ending_signals();
// The signal held back, or 0.
int held_ending_signal();
// Ends the holding; when a signal was held, the process ends now as that
// signal would have ended it.
void release_ending_signals();
// For an end found otherwise (the terminal hung up): while held, it is
// noted as that signal and true is returned; false when nothing is held,
// and the caller ends the process itself.
bool hold_instead_of_ending(int signal_number);

}  // namespace host
