#include "screen/dialog_parts.h"

#include "pc/pc.h"
#include "screen/text.h"

namespace dialog {

void text_at(int row, int column, const char* text, int attribute) {
    set_cursor(row, column);
    put_string(text, attribute);
}

int centred_column(int centre, const char* text) {
    int length = 0;
    while (text[length] != '\0') ++length;
    return length > centre ? 0 : (centre - length) / 2;
}

void centred_text(int row, int centre, const char* text, int attribute) {
    text_at(row, centred_column(centre, text), text, attribute);
}

void wait_for_any_key() { pc::bios_read_key(); }

}  // namespace dialog
