#include "link/peer_kind.h"

#include "link/uart_driver.h"

namespace {

PeerKind g_kind = PeerKind::kUnknown;
bool g_plain = false;

}  // namespace

PeerKind peer_kind() {
    if (uart_line_changed()) g_kind = PeerKind::kUnknown;
    return g_kind;
}

void learn_peer_kind(PeerKind kind) {
    g_kind = kind;
}

void forget_peer_kind() {
    g_kind = PeerKind::kUnknown;
}

void set_plain_link(bool plain) {
    g_plain = plain;
}

bool plain_link() {
    return g_plain;
}

bool peer_to_probe() {
    return !g_plain && peer_kind() == PeerKind::kUnknown;
}

bool peer_takes_checked() {
    return !g_plain && peer_kind() == PeerKind::kZanthir;
}
