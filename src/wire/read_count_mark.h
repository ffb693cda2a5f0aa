// The mark by which the virtual cable says that the window size of its
// pseudo-terminal end holds its read count (ws_xpixel; "ZC"). Shared by the
// cable, which publishes the count (tools/cable/read_count), and the serial
// line backend, which reads it (src/host/cable_read_count).
#pragma once

#include <cstdint>

constexpr uint16_t kReadCountMark = 0x5A43;
