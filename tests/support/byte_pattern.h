// Reproducible file contents for tests: every byte value, in an order a
// seed fixes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

inline std::string byte_pattern(size_t size, uint32_t seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

}  // namespace test
