/*
 * Runs the cleanups, flushes the open stdio streams, then exits without atexit handlers.
 */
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

}  // namespace host
