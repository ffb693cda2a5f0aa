// DOS file names: the 8.3 form, its validation and the wildcard patterns of
// a directory search. Names are kept as "NAME.EXT" text, upper-cased; a
// search compares them in the 11-character padded form DOS keeps in its
// directory entries.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

constexpr int kDosNameSize = 13;  // "NAME.EXT" and its NUL
constexpr int kFcbNameSize = 11;  // 8 + 3, blank-padded

// Whether DOS accepts the character in a file name (after upper-casing).
bool dos_name_char(uint8_t c);

// Checks one path component of `length` characters and writes its DOS form
// (upper-cased; a trailing dot dropped) into out. -1 for a name DOS refuses:
// empty, more than 8 + 3 characters, more than one dot, a blank, a wildcard,
// a separator or any character outside the DOS set.
int normalize_name(const char* text, size_t length, char out[kDosNameSize]);

// "NAME.EXT" into the padded form "NAME    EXT". "." and ".." stay as they are.
void name_to_fcb(const char* name, char fcb[kFcbNameSize]);
// The padded form back into "NAME.EXT".
void fcb_to_name(const char fcb[kFcbNameSize], char name[kDosNameSize]);

// Turns the last component of a search path into a padded pattern: "*" fills
// the rest of its part with "?". -1 for a pattern DOS refuses.
int pattern_to_fcb(const char* text, size_t length, char fcb[kFcbNameSize]);

// "?" matches any character, the padding blank included.
bool fcb_match(const char pattern[kFcbNameSize], const char fcb[kFcbNameSize]);

}  // namespace pc
