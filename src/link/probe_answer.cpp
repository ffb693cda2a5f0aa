#include "link/probe_answer.h"

#include "link/block_answers.h"
#include "link/byte_behind.h"
#include "link/peer_kind.h"
#include "link/receive_queue.h"

namespace {

struct Awaited {
    bool next = false;  // the probe just sent: its answer heads the next reply
    bool late = false;  // an earlier probe's answer may still come
};

Awaited g_awaited;

// Each byte with at most one bit flipped, or exactly.
bool matches(int received, uint8_t meant, bool flip_allowed) {
    return flip_allowed ? near_byte(received, meant) : received == meant;
}

// Right after the probe a flipped bit of its answer is allowed: the
// request's own first answer never comes with two more bytes behind it
// (the other machine then waits for this one), so a reply's first byte is
// never taken with its followers for the answer. A late answer must be
// exact: any wait may meet it.
bool answer_follows(int byte, bool flip_allowed) {
    const uint8_t* answer = reinterpret_cast<const uint8_t*>(kProbeAnswer);
    if (!matches(byte, answer[0], flip_allowed)) return false;
    if (!matches(byte_behind(0), answer[1], flip_allowed)) return false;
    if (!matches(byte_behind(1), answer[2], flip_allowed)) return false;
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
    if (answer_follows(byte, g_awaited.next && !g_awaited.late)) {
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
