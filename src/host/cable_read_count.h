// How far the virtual cable has read what this end sent. The cable publishes
// the count in the end's window size (ws_row and ws_col: high and low 16
// bits of a wrapping byte count; ws_xpixel: its mark), so that a writer can
// change its speed only once every byte it wrote has been taken at the old
// one (see tools/cable/read_count.h).
#pragma once

#include <cstdint>

namespace host {

// 0 with the count, or -1 when the line is no end of the cable.
int cable_read_count(int fd, uint32_t* count);

}  // namespace host
