// A file's date and time as DOS keeps them: a time word (bits 15-11 hours,
// 10-5 minutes, 4-0 seconds / 2) and a date word (bits 15-9 years since
// 1980, 8-5 month, 4-0 day).
#pragma once

#include <cstdint>

namespace pc {

struct DosDateTime {
    int year;    // e.g. 1995
    int month;   // 1..12
    int day;     // 1..31
    int hour;    // 0..23
    int minute;  // 0..59
    int second;  // 0..59
};

// Packs a calendar time. Times before 1980 become 1 January 1980 00:00:00,
// times after the last one the words hold become 31 December 2107 23:59:58;
// odd seconds round down to the 2-second step.
void pack_dos_time(const DosDateTime& t, uint16_t* time, uint16_t* date);

// Unpacks the words. Fields out of range (month 0 or 13, minute 63, ...) are
// brought to the nearest valid value, so that any pair of words names a time.
DosDateTime unpack_dos_time(uint16_t time, uint16_t date);

}  // namespace pc
