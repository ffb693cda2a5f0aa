#include "link/fresh_request.h"

#include "link/control_bytes.h"
#include "link/elapsed_ticks.h"
#include "link/receive_queue.h"
#include "pc/pc.h"

namespace {

bool (*g_served_letter)(int) = nullptr;
int g_letter = -1;

// A link command's three bytes go out one pacing delay apart.
constexpr uint32_t kFollowTicks = 2;

// The byte `offset` places behind the next one, awaited as briefly as the
// rest of a link command can take to follow its ESC; -1 when it did not
// come. A byte a real line delivers one at a time is waited for; one
// already queued costs no look at the clock.
int byte_behind(int offset) {
    int byte = queue_peek(offset);
    if (byte >= 0) return byte;
    const uint32_t start = pc::bios_ticks();
    while (byte < 0 && elapsed_ticks(start, pc::bios_ticks()) <= kFollowTicks) byte = queue_peek(offset);
    return byte;
}

}  // namespace

void watch_fresh_requests(bool (*served_letter)(int letter)) {
    g_served_letter = served_letter;
}

bool fresh_request_at(int byte) {
    if (g_served_letter == nullptr || byte != ESC) return false;
    if (byte_behind(0) != '?') return false;
    const int letter = byte_behind(1);
    if (letter < 0 || !g_served_letter(letter)) return false;
    queue_get();
    queue_get();
    g_letter = letter;
    return true;
}

bool fresh_request_pending() {
    return g_letter >= 0;
}

int take_fresh_request() {
    const int letter = g_letter;
    g_letter = -1;
    return letter;
}

void reset_fresh_request() {
    g_served_letter = nullptr;
    g_letter = -1;
}
