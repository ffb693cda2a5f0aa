// The key words of a PC keyboard for the characters typed on it, for the
// host's key decoding and for tests. The key words themselves are in pc.h.
#pragma once

#include <cstdint>

#include "pc/pc.h"  // the key words themselves

namespace pc {

// The key word a PC keyboard gives for a printable ASCII character (shifted
// characters share their key's scan code), or for a control character
// typed with Ctrl. 0 for a character no key gives.
uint16_t key_word_for_char(uint8_t c);

}  // namespace pc
