// Small parts every benchmark uses: clocks, whole files, a repeatable byte
// pattern, and the settings file a benchmark's machines start with.
#pragma once

#include <time.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {

inline double now_of(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline double now() { return now_of(CLOCK_MONOTONIC); }

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// Bytes from a linear congruential sequence: the same seed, the same bytes.
inline std::string pattern(size_t size, uint32_t seed) {
    std::string s(size, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

// The settings file: manual port 1, 115,200 bit/s, the transfer method (1
// No Sync, 2 Sync), no sound, plain windows.
inline std::string settings_file(int method = 1) {
    const int16_t fields[6] = {2, 1, 1, static_cast<int16_t>(method), 0, 0};
    std::string data;
    for (int16_t f : fields) {
        data += static_cast<char>(f & 0xFF);
        data += static_cast<char>((f >> 8) & 0xFF);
    }
    return data + std::string("ZANTHIR Set Up Data") + '\0';
}

}  // namespace bench
