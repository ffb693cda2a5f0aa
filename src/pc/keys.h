// BIOS key words of the PC keyboard: scan code in the high byte, character
// in the low byte.
#pragma once

#include <cstdint>

namespace pc {

constexpr uint16_t kKeyUp = 0x4800;
constexpr uint16_t kKeyDown = 0x5000;
constexpr uint16_t kKeyLeft = 0x4B00;
constexpr uint16_t kKeyRight = 0x4D00;
constexpr uint16_t kKeyHome = 0x4700;
constexpr uint16_t kKeyEnd = 0x4F00;
constexpr uint16_t kKeyPgUp = 0x4900;
constexpr uint16_t kKeyPgDn = 0x5100;
constexpr uint16_t kKeyInsert = 0x5200;
constexpr uint16_t kKeyDelete = 0x5300;
constexpr uint16_t kKeyBackspace = 0x0E08;
constexpr uint16_t kKeyTab = 0x0F09;
constexpr uint16_t kKeyEnter = 0x1C0D;
constexpr uint16_t kKeyEsc = 0x011B;
constexpr uint16_t kKeySpace = 0x3920;
// F1..F10 are 0x3B00..0x4400.
constexpr uint16_t kKeyF1 = 0x3B00;

// The key word a PC keyboard gives for a printable ASCII character (shifted
// characters share their key's scan code), or for a control character
// typed with Ctrl. 0 for a character no key gives.
uint16_t key_word_for_char(uint8_t c);

}  // namespace pc
