// Waits on the link that end by themselves after a number of clock ticks;
// they never look at the keyboard. One of kSilenceTicks or more that runs
// out means the other machine fell silent (link/link_silence.h); shorter
// ones are tries within a step.
#include "link/control_bytes.h"
#include "link/elapsed_ticks.h"
#include "link/link_bytes.h"
#include "link/link_silence.h"
#include "link/receive_queue.h"
#include "pc/pc.h"

namespace {

constexpr int kAnyWaitTicks = 55;       // about 3 seconds

bool is_control(int byte) {
    return byte == ACK || byte == NAK || byte == SOH || byte == SYN;
}

}  // namespace

// The queue is looked at before the clock, the start of the wait included:
// the machine counts a look at an unchanged clock as idleness and sleeps
// until the next tick after a few, and it cannot see bytes that already
// wait in the queue.
int link_wait_byte(int limit_ticks) {
    if (!queue_empty()) return queue_get();
    const uint32_t start = pc::bios_ticks();
    for (;;) {
        if (!queue_empty()) return queue_get();
        if (elapsed_ticks(start, pc::bios_ticks()) > static_cast<uint32_t>(limit_ticks)) {
            if (limit_ticks >= kSilenceTicks) note_link_silence();
            return -1;
        }
    }
}

int link_wait_control() {
    while (!queue_empty()) {
        const int byte = queue_get();
        if (is_control(byte)) return byte;
    }
    const uint32_t start = pc::bios_ticks();
    for (;;) {
        while (!queue_empty()) {
            const int byte = queue_get();
            if (is_control(byte)) return byte;
        }
        if (elapsed_ticks(start, pc::bios_ticks()) > static_cast<uint32_t>(kControlWaitTicks)) {
            note_link_silence();
            return -1;
        }
    }
}

int link_wait_any() {
    return link_wait_byte(kAnyWaitTicks);
}

int link_wait_word(int limit_ticks) {
    const int high = link_wait_byte(limit_ticks);
    if (high < 0) return -1;
    const int low = link_wait_byte(limit_ticks);
    if (low < 0) return -1;
    return high << 8 | low;
}

int link_skip_line(int limit_ticks) {
    for (;;) {
        const int byte = link_wait_byte(limit_ticks);
        if (byte < 0) return -1;
        if (byte == CR) return link_wait_byte(limit_ticks) < 0 ? -1 : 0;
    }
}
