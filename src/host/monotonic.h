// The host's monotonic clock, for the backends' own timing (Esc delay,
// wire time, tone timeline). The virtual PC's time comes through pc::Clock.
#pragma once

#include <time.h>

#include <cstdint>

namespace host {

inline int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

inline int64_t monotonic_us() {
    return monotonic_ns() / 1000;
}

}  // namespace host
