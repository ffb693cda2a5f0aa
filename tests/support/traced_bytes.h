// The bytes a program's wire trace (--trace) says crossed COM1, for
// end-to-end tests that check which requests went out.
#pragma once

#include <string>

#include "support/host_files.h"

namespace test {

// The bytes sent (or received) on COM1, in order, as hex without spaces.
inline std::string traced_hex(const std::string& trace, bool sent = true) {
    const std::string direction = sent ? " COM1 out " : " COM1 in  ";
    const std::string text = read_host_file(trace);
    std::string hex;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        if (line.size() <= 23 || line.compare(13, 10, direction) != 0) continue;
        for (char c : line.substr(23, 48)) {
            if (c != ' ') hex.push_back(c);
        }
    }
    return hex;
}

// Where a byte sequence (hex) starts in a hex string, on a byte boundary;
// npos when nowhere.
inline size_t find_hex(const std::string& hex, const std::string& wanted, size_t from = 0) {
    for (size_t at = hex.find(wanted, from); at != std::string::npos; at = hex.find(wanted, at + 1)) {
        if (at % 2 == 0) return at;
    }
    return std::string::npos;
}

inline bool holds_hex(const std::string& hex, const std::string& wanted) {
    return find_hex(hex, wanted) != std::string::npos;
}

}  // namespace test
