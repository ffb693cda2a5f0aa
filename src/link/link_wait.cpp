// Waits on the link that end by themselves after a number of clock ticks;
// they never look at the keyboard. One of kSilenceTicks or more that runs
// out means the other machine fell silent (link/link_silence.h); shorter
// ones are tries within a step.
#include "link/control_bytes.h"
#include "link/elapsed_ticks.h"
#include "link/fresh_request.h"
#include "link/link_bytes.h"
#include "link/link_silence.h"
#include "link/probe_answer.h"
#include "link/receive_queue.h"
#include "pc/pc.h"

namespace {

constexpr int kAnyWaitTicks = 55;       // about 3 seconds

bool is_control(int byte) {
    return byte == ACK || byte == NAK || byte == SOH || byte == SYN;
}

constexpr int kNoControl = -2;

// The next queued byte a wait takes: kNoControl when there is none (a probe's
// answer, dropped, counts as none), -1 when it began a fresh request.
int next_taken() {
    while (!queue_empty()) {
        const int byte = queue_get();
        if (probe_answer_at(byte)) continue;
        return fresh_request_at(byte) ? -1 : byte;
    }
    return kNoControl;
}

// The first control byte among those queued, dropping the others; -1 at a
// fresh request, kNoControl when the queue ran dry first.
int control_in_queue() {
    for (;;) {
        const int byte = next_taken();
        if (byte == kNoControl || byte < 0 || is_control(byte)) return byte;
    }
}

}  // namespace

// The queue is looked at before the clock, the start of the wait included:
// the machine counts a look at an unchanged clock as idleness and sleeps
// until the next tick after a few, and it cannot see bytes that already
// wait in the queue.
int link_wait_byte(int limit_ticks) {
    if (fresh_request_pending()) return -1;
    const int queued = next_taken();
    if (queued != kNoControl) return queued;
    const uint32_t start = pc::bios_ticks();
    for (;;) {
        const int byte = next_taken();
        if (byte != kNoControl) return byte;
        if (elapsed_ticks(start, pc::bios_ticks()) > static_cast<uint32_t>(limit_ticks)) {
            if (limit_ticks >= kSilenceTicks) note_link_silence();
            return -1;
        }
    }
}

int link_wait_control() {
    if (fresh_request_pending()) return -1;
    const int queued = control_in_queue();
    if (queued != kNoControl) return queued;
    const uint32_t start = pc::bios_ticks();
    for (;;) {
        const int byte = control_in_queue();
        if (byte != kNoControl) return byte;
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
    int byte = link_wait_byte(limit_ticks);
    for (;;) {
        if (byte < 0) return -1;
        if (byte == CR) return link_wait_byte(limit_ticks) < 0 ? -1 : 0;
        if (byte == LF) {
            byte = link_wait_byte(kLineQuietTicks);
            if (byte < 0) return 0;
            continue;
        }
        byte = link_wait_byte(limit_ticks);
    }
}
