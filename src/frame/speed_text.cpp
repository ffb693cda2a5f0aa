// The text of a transfer speed, by its divisor.
#include "frame/options_menu.h"
#include "screen/text.h"

void speed_text(int16_t divisor, int attribute) {
    const char* text = "Unknown";
    switch (divisor) {
    case 1: text = "115,200"; break;
    case 2: text = "57,600"; break;
    case 4: text = "28,800"; break;
    case 6: text = "19,200"; break;
    default: break;
    }
    put_string(text, attribute);
}
