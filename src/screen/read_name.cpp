/*
 * Reads a name key by key, echoing it in upper case and editing it in place, until Enter ends it
 * or Esc gives it up.
 */
#include "screen/read_name.h"

#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "screen/key_input.h"
#include "screen/text.h"

namespace {

constexpr int kNameLength = 12;

bool is_rubout(uint16_t key) {
    return key == pc::kKeyBackspace || key == pc::kKeyLeft || key == pc::kKeyDelete;
}

// Steps back one column and blanks it, leaving the cursor on the blank.
void rub_out() {
    const int cursor = get_cursor();
    // The cursor word holds the row in its high byte: 0x0E20 is row 14, column 32, so the blank
    // goes to column 31.
    set_cursor(cursor >> 8, (cursor & 0xFF) - 1);
    pc::video_write_cell(static_cast<uint8_t>(current_page), ' ', static_cast<uint8_t>(colours.accent), 1);
}

}  // namespace

int read_name(char* buffer) {
    int n = 0;
    for (;;) {
        const uint16_t key = pc::bios_read_key();
        if (is_rubout(key)) {
            if (n > 0) {
                rub_out();
                --n;
            }
            continue;
        }
        const uint8_t character = static_cast<uint8_t>(key_character(key));
        if (character == 0) continue;  // an extended key
        if (character == kEscChar) return -1;
        if (character == kEnterChar) {
            buffer[n] = '\0';
            return 0;
        }
        // Tested after Enter, Esc and the rubouts, so these still work on a full name.
        if (n == kNameLength) continue;
        buffer[n++] = static_cast<char>(character);
        put_char(character, colours.accent, 1);
    }
}
