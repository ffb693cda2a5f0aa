// Terminal input bytes to BIOS key words. A pure function over the bytes
// received so far, so the table of sequences is testable on its own; the
// console keeps the bytes and applies the Esc delay.
#pragma once

#include <cstdint>

namespace host {

enum class KeyMatch {
    kMatch,    // the first `length` bytes are one key (key 0: a key the PC has no word for)
    kNoMatch,  // the bytes start with an Esc that begins no known sequence
    kPartial,  // the bytes so far begin a sequence; more may follow
};

struct DecodedKey {
    KeyMatch match;
    uint16_t key;  // with kMatch
    int length;    // with kMatch
};

// Decodes the first key of the bytes: cursor and editing keys in their
// xterm, vt220, rxvt and Linux console forms (modifiers ignored), F1-F10,
// Backspace as DEL or ^H, Enter as CR or LF, plain characters with their
// scan codes, and UTF-8 characters that code page 437 has.
DecodedKey decode_key(const uint8_t* bytes, int count);

// The key word of one byte on its own: what a lone Esc, or the first byte
// of input that stopped short of a key, stands for (0: none).
uint16_t single_byte_key(uint8_t byte);

}  // namespace host
