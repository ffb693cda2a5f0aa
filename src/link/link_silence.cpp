#include "link/link_silence.h"

#include "link/peer_kind.h"
#include "pc/pc.h"

namespace {

struct Silence {
    bool fallen = false;
    bool told = false;
};

Silence g_silence;

}  // namespace

// What was known of the other end goes with it.
void note_link_silence() {
    g_silence.fallen = true;
    forget_peer_kind();
    drop_typed_keys();
}

bool link_fell_silent() { return g_silence.fallen; }

void note_link_silence_told() { g_silence.told = true; }

bool link_silence_told() { return g_silence.told; }

void forget_link_silence() { g_silence = Silence{}; }

void drop_typed_keys() {
    while (pc::bios_key_waiting()) pc::bios_read_key();
}
