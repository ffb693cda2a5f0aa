#include "link/byte_behind.h"

#include <cstdint>

#include "link/elapsed_ticks.h"
#include "link/receive_queue.h"
#include "pc/pc.h"

namespace {

constexpr uint32_t kFollowTicks = 2;

}  // namespace

int byte_behind(int offset) {
    int byte = queue_peek(offset);
    if (byte >= 0) return byte;
    const uint32_t start = pc::bios_ticks();
    while (byte < 0 && elapsed_ticks(start, pc::bios_ticks()) <= kFollowTicks) byte = queue_peek(offset);
    return byte;
}
