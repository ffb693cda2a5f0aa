// A listed entry of the other machine as the one-shot commands print it:
// an aligned text line, or a JSON line (--json).
#pragma once

#include <cstdint>
#include <string>

struct ListedEntry {
    const char* name;
    int32_t size;
    uint16_t date;  // DOS packed date and time
    uint16_t time;
    bool directory;
};

// A JSON string of the text: quotes and backslashes escaped, control bytes
// and bytes beyond ASCII as \u00XX, so that every line is valid JSON.
std::string json_string(const char* text);
// "A.TXT          1234  2020-05-06 07:08:10" / "DOCS          <DIR>  ...".
std::string text_line(const ListedEntry& entry);
// {"name":"A.TXT","size":1234,"date":"2020-05-06","time":"07:08:10","directory":false}
std::string json_line(const ListedEntry& entry);
