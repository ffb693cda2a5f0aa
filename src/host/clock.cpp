#include "host/clock.h"

#include <poll.h>
#include <time.h>

#include <cerrno>

#include "host/monotonic.h"

namespace host {

int64_t HostClock::monotonic_us() {
    return host::monotonic_us();
}

int64_t HostClock::time_of_day_us() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    const time_t seconds = ts.tv_sec;
    tm local;
    localtime_r(&seconds, &local);
    const int64_t since_midnight = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return since_midnight * 1000000 + ts.tv_nsec / 1000;
}

// Sleeps in poll() until input arrives on a handle or the timeout passes;
// an interrupted sleep simply ends early.
void HostClock::wait(const int* handles, int count, int64_t timeout_us) {
    if (idle_hook_) idle_hook_(idle_context_);
    pollfd fds[8];
    int n = 0;
    for (int i = 0; i < count && n < 8; ++i) {
        if (handles[i] >= 0) fds[n++] = pollfd{handles[i], POLLIN, 0};
    }
    const timespec timeout{static_cast<time_t>(timeout_us / 1000000),
                           static_cast<long>((timeout_us % 1000000) * 1000)};
    ppoll(fds, static_cast<nfds_t>(n), &timeout, nullptr);
}

}  // namespace host
