#include "link/fresh_request.h"

#include "link/byte_behind.h"
#include "link/control_bytes.h"
#include "link/receive_queue.h"

namespace {

bool (*g_served_letter)(int) = nullptr;
int g_letter = -1;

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
