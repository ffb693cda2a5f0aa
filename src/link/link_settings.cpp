// The port, speed and method the link was last given.
#include "link/link_settings.h"

namespace {

struct LinkSettings {
    int16_t port;
    int16_t divisor;
    int16_t method;
};

// The table lists the fastest speed first, so entry 0 gives divisor 1. Reordering it would change
// both the starting value and what reset_link_settings restores.
constexpr LinkSettings kInitial = {1, kTransferSpeeds[0].divisor, kMethodNoSync};

LinkSettings g_link = kInitial;

}  // namespace

void set_link_port(int16_t port) { g_link.port = port; }
int16_t link_port() { return g_link.port; }

void set_transfer_settings(int16_t divisor, int16_t method) {
    g_link.divisor = divisor;
    g_link.method = method;
}

int16_t transfer_divisor() { return g_link.divisor; }
int16_t transfer_method() { return g_link.method; }

void reset_link_settings() { g_link = kInitial; }
