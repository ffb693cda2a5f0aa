// Keys as the screens read them: the character byte of a BIOS key word,
// its low seven bits, lower-case letters taken as upper case.
#pragma once

#include <cstdint>

// Key characters the screens and the main menu act on.
constexpr int kEnterChar = '\r';
constexpr int kEscChar = 0x1B;

int key_character(uint16_t key);
// Waits for a key and gives its character.
int read_key_character();
// Reads keys until "Y" or "N" (either case) and says whether it was "Y".
// With cancel_keys, Enter and Esc also end the reading, as "N" does; all
// other keys are read again.
bool read_yes_no(bool cancel_keys);
