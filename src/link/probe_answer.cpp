#include "link/probe_answer.h"

#include "link/control_bytes.h"
#include "link/elapsed_ticks.h"
#include "link/peer_kind.h"
#include "link/receive_queue.h"
#include "pc/pc.h"

namespace {

struct Awaited {
    bool next = false;  // the probe just sent: its answer heads the next reply
    bool late = false;  // an earlier probe's answer may still come
};

Awaited g_awaited;

// The answer's three bytes go out one pacing delay apart.
constexpr uint32_t kFollowTicks = 2;

int byte_behind(int offset) {
    int byte = queue_peek(offset);
    if (byte >= 0) return byte;
    const uint32_t start = pc::bios_ticks();
    while (byte < 0 && elapsed_ticks(start, pc::bios_ticks()) <= kFollowTicks) byte = queue_peek(offset);
    return byte;
}

bool answer_follows(int byte) {
    if (byte != SYN || byte_behind(0) != kProbeAnswer[1] || byte_behind(1) != kProbeAnswer[2]) return false;
    queue_get();
    queue_get();
    return true;
}

}  // namespace

void expect_probe_answer() {
    g_awaited.next = true;
}

void probe_answer_missed() {
    if (g_awaited.next) g_awaited = Awaited{false, true};
}

// An answer met while a late one was possible may be that late one, and the
// probe just sent may still be answered behind it: the waits keep looking.
// A reply without an answer while a late one was possible teaches nothing:
// a machine still busy with an earlier request may have dropped the probe.
bool probe_answer_at(int byte) {
    if (!g_awaited.next && !g_awaited.late) return false;
    if (answer_follows(byte)) {
        if (g_awaited.next) learn_peer_kind(PeerKind::kZanthir);
        g_awaited.late = g_awaited.late && g_awaited.next;
        g_awaited.next = false;
        return true;
    }
    if (g_awaited.next && !g_awaited.late) learn_peer_kind(PeerKind::kDesign);
    g_awaited = Awaited{};
    return false;
}

void reset_probe_answer() {
    g_awaited = Awaited{};
}
