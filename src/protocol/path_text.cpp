/*
 * Plain string helpers that touch neither link nor files; parse_size_text reads back whatever
 * size_text writes.
 */
#include "protocol/path_text.h"

void upper_case_path(char* path) {
    for (; *path; ++path) {
        if (*path >= 'a' && *path <= 'z') *path = static_cast<char>(*path - 'a' + 'A');
    }
}

void path_name_text(const char* path, char* name, int size) {
    // Split off drive and directory: the name and extension follow the last
    // separator, and joining them again gives that tail unchanged.
    const char* tail = path;
    // For "C:\DOS\A.TXT" tail moves past the colon and both backslashes to "A.TXT"; a path ending
    // in a separator gives an empty name.
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') tail = p + 1;
    }
    int n = 0;
    while (tail[n] && n < size - 1) {
        name[n] = tail[n];
        ++n;
    }
    name[n] = '\0';
}

void size_text(uint32_t length, char* text) {
    char digits[11];
    int n = 0;
    // Runs once even for 0, giving "0"; the digits come out lowest first.
    do {
        digits[n++] = static_cast<char>('0' + length % 10);
        length /= 10;
    } while (length != 0);
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = '\0';
}

int parse_size_text(const char* text, uint32_t* length) {
    uint64_t value = 0;
    int digits = 0;
    for (const char* p = text; *p; ++p) {
        // At most ten digits are summed, so value cannot overflow 64 bits before the 32-bit test.
        if (*p < '0' || *p > '9' || digits == 10) return -1;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        ++digits;
    }
    if (digits == 0 || value > 0xFFFFFFFFu) return -1;
    *length = static_cast<uint32_t>(value);
    return 0;
}
