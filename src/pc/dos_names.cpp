/*
 * Converts file names between typed text, "NAME.EXT" text and 11-byte padded records, and matches
 * patterns against those records. A pattern goes through pattern_to_fcb, a name through
 * normalize_name and then name_to_fcb, and the two meet in fcb_match byte by byte. That comparison
 * folds no case, so both sides must be upper-cased beforehand.
 */
#include "pc/dos_names.h"

#include <cstring>

namespace pc {

namespace {

uint8_t upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// Splits at the one dot a name may have. -1 when there is more than one.
int split(const char* text, size_t length, size_t* base_length) {
    const void* dot = std::memchr(text, '.', length);
    if (!dot) {
        *base_length = length;
        return 0;
    }
    *base_length = static_cast<size_t>(static_cast<const char*>(dot) - text);
    // The search starts behind the first dot, so a final dot leaves zero bytes to look at and
    // passes: "README." gives a base of 6.
    if (std::memchr(text + *base_length + 1, '.', length - *base_length - 1)) return -1;
    return 0;
}

// Fills one part of a padded pattern; "*" turns the rest into "?".
int fill_pattern_part(const char* text, size_t length, char* out, size_t size) {
    std::memset(out, ' ', size);
    size_t o = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = upper(static_cast<uint8_t>(text[i]));
        if (c == '*') {
            while (o < size) out[o++] = '?';
            return 0;  // DOS ignores what follows a star within its part
        }
        // Tested after the star, so "ABCDEFGH*" passes with nothing left to fill, while a ninth
        // ordinary character is refused.
        if (o == size) return -1;
        if (c != '?' && !dos_name_char(c)) return -1;
        out[o++] = static_cast<char>(c);
    }
    return 0;
}

}  // namespace

bool dos_name_char(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    // strchr also finds the string's closing NUL, so a zero byte needs its own test.
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

int normalize_name(const char* text, size_t length, char out[kDosNameSize]) {
    size_t base = 0;
    if (length == 0 || split(text, length, &base) < 0) return -1;
    size_t ext = base < length ? length - base - 1 : 0;
    // These limits keep the writes below inside out: 8 + 1 + 3 characters and the NUL make 13.
    if (base == 0 || base > 8 || ext > 3) return -1;
    size_t o = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = upper(static_cast<uint8_t>(text[i]));
        if (i == base) {
            if (ext > 0) out[o++] = '.';
            continue;
        }
        if (!dos_name_char(c)) return -1;
        out[o++] = static_cast<char>(c);
    }
    out[o] = 0;
    return 0;
}

void name_to_fcb(const char* name, char fcb[kFcbNameSize]) {
    std::memset(fcb, ' ', kFcbNameSize);
    // Split at their first dot, these two would lose their place in the base part.
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        std::memcpy(fcb, name, std::strlen(name));
        return;
    }
    const char* dot = std::strchr(name, '.');
    const size_t base = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    std::memcpy(fcb, name, base < 8 ? base : 8);
    if (dot) {
        const size_t ext = std::strlen(dot + 1);
        std::memcpy(fcb + 8, dot + 1, ext < 3 ? ext : 3);
    }
}

void fcb_to_name(const char fcb[kFcbNameSize], char name[kDosNameSize]) {
    int o = 0;
    for (int i = 0; i < 8 && fcb[i] != ' '; ++i) name[o++] = fcb[i];
    if (fcb[8] != ' ') {
        name[o++] = '.';
        for (int i = 8; i < kFcbNameSize && fcb[i] != ' '; ++i) name[o++] = fcb[i];
    }
    name[o] = 0;
}

int pattern_to_fcb(const char* text, size_t length, char fcb[kFcbNameSize]) {
    // Both have an empty base and would be refused below.
    if ((length == 1 && text[0] == '.') || (length == 2 && text[0] == '.' && text[1] == '.')) {
        std::memset(fcb, ' ', kFcbNameSize);
        std::memcpy(fcb, text, length);
        return 0;
    }
    size_t base = 0;
    if (length == 0 || split(text, length, &base) < 0 || base == 0) return -1;
    if (fill_pattern_part(text, base, fcb, 8) < 0) return -1;
    const size_t ext_start = base < length ? base + 1 : length;
    return fill_pattern_part(text + ext_start, length - ext_start, fcb + 8, 3);
}

bool fcb_match(const char pattern[kFcbNameSize], const char fcb[kFcbNameSize]) {
    for (int i = 0; i < kFcbNameSize; ++i) {
        if (pattern[i] != '?' && pattern[i] != fcb[i]) return false;
    }
    return true;
}

}  // namespace pc
