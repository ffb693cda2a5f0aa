// Time measured in BIOS clock ticks, across the count's return to 0 at
// midnight.
#pragma once

#include <cstdint>

// The BIOS tick count goes back to 0 when it reaches this value.
constexpr uint32_t kTicksPerDay = 0x1800B0;

// Ticks from start to now, where now was read after start.
inline uint32_t elapsed_ticks(uint32_t start, uint32_t now) {
    return now >= start ? now - start : now + kTicksPerDay - start;
}
