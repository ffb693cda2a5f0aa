// The text of a transfer speed, by its divisor.
#include "frame/speed_text.h"

#include "link/link_settings.h"
#include "screen/text.h"

void speed_text(int16_t divisor, int attribute) {
    const char* text = transfer_speed_text(divisor);
    put_string(text != nullptr ? text : "Unknown", attribute);
}
