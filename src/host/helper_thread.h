// Helper threads (the printer's pause watcher, the sound player) leave every
// signal to the program's own thread: they start with all signals blocked,
// so a terminating signal's cleanups and the terminal's size and stop
// signals always run in the thread that owns the terminal.
#pragma once

#include <signal.h>

#include <thread>
#include <utility>

namespace host {

template <typename Body>
std::thread start_helper_thread(Body&& body) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    std::thread thread(std::forward<Body>(body));
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return thread;
}

}  // namespace host
