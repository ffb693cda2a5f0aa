// Small text helpers for the paths, names and sizes that cross the link.
#pragma once

#include <cstdint>

// Upper-cases the letters a..z of a path in place.
void upper_case_path(char* path);
// The name and extension of a path, without drive and directory, into a
// buffer of size bytes (cut to fit).
void path_name_text(const char* path, char* name, int size);
// A file length as decimal text (no sign, no leading zeros) into a buffer
// of at least 11 bytes.
void size_text(uint32_t length, char* text);
// The value of a size text: 0 and the length when it is a decimal number of
// 1 to 10 digits that fits in 32 bits, -1 for anything else.
int parse_size_text(const char* text, uint32_t* length);
