// How the virtual cable tells each end how much of what that end sent it
// has read: in the window size of the end's pseudo-terminal, which the
// cable sets on its side. rows and columns hold the count of bytes read
// (high and low 16 bits, wrapping), x_pixels holds kMark ("ZC") to say the
// numbers are the cable's. The cable writes it (tools/cable/read_count),
// the serial line of a cable's end reads it (src/host/cable_end_line).
#pragma once

#include <cstdint>

namespace cable_read_count {

constexpr uint16_t kMark = 0x5A43;

// The fields of a window size that carry the count.
struct WindowSize {
    uint16_t rows = 0;
    uint16_t columns = 0;
    uint16_t x_pixels = 0;
};

constexpr WindowSize encode(uint32_t count) {
    WindowSize w;
    w.rows = static_cast<uint16_t>(count >> 16);
    w.columns = static_cast<uint16_t>(count & 0xFFFF);
    w.x_pixels = kMark;
    return w;
}

// True, with the count, when the window size is the cable's.
constexpr bool decode(const WindowSize& w, uint32_t* count) {
    if (w.x_pixels != kMark) return false;
    *count = static_cast<uint32_t>(w.rows) << 16 | w.columns;
    return true;
}

}  // namespace cable_read_count
