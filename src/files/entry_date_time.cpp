// An entry's packed date and time as the file list shows them: " 7-04-95"
// and " 1:05p".
#include <cstdio>

#include "files/file_display.h"
#include "files/file_list.h"
#include "screen/text.h"

void put_entry_date(int index, int attribute) {
    const unsigned date = file_list[index]->date;
    // For 4 July 1995 the word is 0x1EE4: bits 8-5 give month 7, bits 4-0 give day 4, and the top
    // seven bits give 15, which plus 80 prints as 95.
    const unsigned month = (date >> 5) & 0x0F;
    const unsigned day = date & 0x1F;
    const unsigned year = (date >> 9) + 80;
    char text[16];
    std::snprintf(text, sizeof text, "%2u-%02u-%u", month, day, year);
    put_string(text, attribute);
}

void put_entry_time(int index, int attribute) {
    const unsigned time = file_list[index]->time;
    unsigned hours = time >> 11;
    const unsigned minutes = (time >> 5) & 0x3F;
    // The suffix must be taken before the hours are reduced: 13:05 is 'p' and then becomes 1, noon
    // stays 12 with 'p', and midnight's 0 becomes 12 with 'a'.
    char suffix = hours >= 12 ? 'p' : 'a';
    if (hours > 12) hours -= 12;
    if (hours == 0) hours = 12;
    char text[16];
    std::snprintf(text, sizeof text, "%2u:%02u%c", hours, minutes, suffix);
    put_string(text, attribute);
}
