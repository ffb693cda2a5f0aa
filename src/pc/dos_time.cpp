/*
 * Converts between calendar fields and the two packed words, bringing bad fields into range in
 * both directions. A round trip can lose a second: 13:45:31 packs to 0x6DAF and unpacks as
 * 13:45:30.
 */
#include "pc/dos_time.h"

namespace pc {

namespace {

int clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

void pack_dos_time(const DosDateTime& t, uint16_t* time, uint16_t* date) {
    // The year is checked before any shifting, because year - 1980 has seven bits: 2107 gives 127,
    // the largest that fits.
    if (t.year < 1980) {
        *time = 0;
        *date = static_cast<uint16_t>((1 << 5) | 1);
        return;
    }
    if (t.year > 2107) {
        *time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        *date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        return;
    }
    *time = static_cast<uint16_t>((clamp(t.hour, 0, 23) << 11) | (clamp(t.minute, 0, 59) << 5) |
                                  (clamp(t.second, 0, 59) / 2));
    *date = static_cast<uint16_t>(((t.year - 1980) << 9) | (clamp(t.month, 1, 12) << 5) |
                                  clamp(t.day, 1, 31));
}

DosDateTime unpack_dos_time(uint16_t time, uint16_t date) {
    DosDateTime t;
    t.year = 1980 + (date >> 9);
    t.month = clamp((date >> 5) & 0x0F, 1, 12);
    t.day = clamp(date & 0x1F, 1, 31);
    t.hour = clamp(time >> 11, 0, 23);
    t.minute = clamp((time >> 5) & 0x3F, 0, 59);
    // Five bits reach 31, or 62 seconds, hence the clamp to 58.
    t.second = clamp((time & 0x1F) * 2, 0, 58);
    return t;
}

}  // namespace pc
