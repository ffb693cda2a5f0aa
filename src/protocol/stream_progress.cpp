/*
 * Writes the transfer's state and running total at fixed screen positions, or nothing when the
 * attribute is kNoProgress.
 */
#include "protocol/stream_progress.h"

#include "screen/text.h"

void show_state(int attribute, const char* text) {
    if (attribute == kNoProgress) return;
    set_cursor(15, 25);
    put_string(text, attribute);
}

void show_total(int attribute, uint32_t total) {
    if (attribute == kNoProgress) return;
    char text[24];
    int n = 0;
    char digits[12];
    // Digits come out lowest first, so 120 is held as 0, 2, 1 and reversed below; a zero total
    // still yields one digit.
    do {
        digits[n++] = static_cast<char>('0' + total % 10);
        total /= 10;
    } while (total != 0);
    int length = 0;
    while (n > 0) text[length++] = digits[--n];
    const char* unit = " bytes";
    for (const char* p = unit; *p != '\0'; ++p) text[length++] = *p;
    text[length] = '\0';
    set_cursor(13, 43);
    put_string(text, attribute);
}
