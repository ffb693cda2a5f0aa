#include "host/terminator.h"

#include <cstdio>
#include <cstdlib>

#include "host/signals.h"

namespace host {

void HostTerminator::terminate(int status) {
    run_cleanups();
    std::fflush(nullptr);
    std::_Exit(status);
}

void HostTerminator::hold_end() { hold_ending_signals(); }

bool HostTerminator::end_asked() { return held_ending_signal() != 0; }

void HostTerminator::release_end() {
    std::fflush(nullptr);
    release_ending_signals();
}

}  // namespace host
