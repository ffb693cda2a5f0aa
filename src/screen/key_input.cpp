/*
 * Reduces BIOS key words to upper-case characters and answers yes/no questions from them.
 */
#include "screen/key_input.h"

#include "pc/pc.h"

int key_character(uint16_t key) {
    // 0x1E61 loses its scan code and becomes 0x61, 'a', returned as 'A'.
    const int character = key & 0x7F;
    return character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
}

int read_key_character() { return key_character(pc::bios_read_key()); }

bool read_yes_no(bool cancel_keys) {
    for (;;) {
        const int c = read_key_character();
        if (c == 'Y') return true;
        if (c == 'N') return false;
        if (cancel_keys && (c == kEnterChar || c == kEscChar)) return false;
    }
}
