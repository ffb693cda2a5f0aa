// What this machine knows of the program at the other end of the line: a
// peer that speaks only the link of the original design, another Zanthir
// that takes the checked requests, or not known yet. Learned from the
// probe (link/probe_answer.h) and kept while the line stays up and the
// other program runs; forgotten whenever that may have changed.
#pragma once

#include <cstdint>

enum class PeerKind : uint8_t {
    kUnknown,  // the probe is made before the next request that allows it
    kDesign,   // a reply came without the probe's answer: the design's wire only
    kZanthir,  // it answered the probe
};

// The line gone away or connected again since the last look forgets what
// was known (the UART's modem status tells it).
PeerKind peer_kind();
void learn_peer_kind(PeerKind kind);
// A quit, a silence, a checked request that went unanswered, a byte
// outside any exchange: the other end may no longer be what it was.
void forget_peer_kind();

// --plain: this machine keeps the design's wire with every peer: it never
// probes, never answers a probe and never makes a checked request.
void set_plain_link(bool plain);
bool plain_link();

// The probe is to go before the next request that allows it.
bool peer_to_probe();
// The checked requests may be made: the other end is a Zanthir, known.
bool peer_takes_checked();
