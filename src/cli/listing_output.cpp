#include "cli/listing_output.h"

#include <cstdio>

namespace {

void date_text(uint16_t date, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "%04d-%02d-%02d", 1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F);
}

void time_text(uint16_t time, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "%02d:%02d:%02d", time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2);
}

}  // namespace

// A JSON string of a name: quotes and backslashes escaped, control bytes
// and bytes beyond ASCII as \u00XX, so that every line is valid JSON.
std::string json_string(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string text_line(const ListedEntry& entry) {
    char date[16];
    char time[16];
    date_text(entry.date, date, sizeof date);
    time_text(entry.time, time, sizeof time);
    char size[16];
    if (entry.directory) std::snprintf(size, sizeof size, "<DIR>");
    else std::snprintf(size, sizeof size, "%ld", static_cast<long>(entry.size));
    char line[96];
    std::snprintf(line, sizeof line, "%-12s %10s  %s %s", entry.name, size, date, time);
    return line;
}

std::string json_line(const ListedEntry& entry) {
    char date[16];
    char time[16];
    date_text(entry.date, date, sizeof date);
    time_text(entry.time, time, sizeof time);
    return "{\"name\":" + json_string(entry.name) + ",\"size\":" + std::to_string(entry.directory ? 0 : entry.size) +
           ",\"date\":\"" + date + "\",\"time\":\"" + time + "\",\"directory\":" + (entry.directory ? "true" : "false") +
           "}";
}
