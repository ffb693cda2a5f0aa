// Host files as end-to-end tests read and prepare them: whole contents,
// modification times, and the settings file a machine starts with.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace test {

inline std::string read_host_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// -1 when the file is not there.
inline time_t modification_time(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return -1;
    return st.st_mtime;
}

// The settings file: manual port 1, the transfer divisor and method, no
// sound, regular windows.
inline std::string settings_file(int divisor, int method) {
    const int16_t fields[6] = {2, 1, static_cast<int16_t>(divisor), static_cast<int16_t>(method), 0, 0};
    std::string data;
    for (int16_t f : fields) {
        data += static_cast<char>(f & 0xFF);
        data += static_cast<char>((f >> 8) & 0xFF);
    }
    return data + std::string("ZANTHIR Set Up Data") + '\0';
}

}  // namespace test
