#include "cli/remote_paths.h"

#include <cstring>

namespace {

// The path with "/" between its parts and no "/" at its end, upper-cased
// drive letter; -1 when it has no drive name or does not fit.
int normalise(const char* path, char* out) {
    const size_t n = std::strlen(path);
    if (n < 2 || n >= kLineBufferSize || path[1] != ':') return -1;
    const char letter = path[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return -1;
    size_t length = 0;
    for (size_t i = 0; i < n; ++i) out[length++] = path[i] == '\\' ? '/' : path[i];
    out[0] = static_cast<char>(letter >= 'a' ? letter - 'a' + 'A' : letter);
    while (length > 2 && out[length - 1] == '/') --length;
    out[length] = '\0';
    return 0;
}

}  // namespace

int join_remote_path(const char* directory, const char* name, char* out) {
    const size_t d = std::strlen(directory);
    const size_t n = std::strlen(name);
    if (d + 1 + n > kLineBufferSize - 1) return -1;
    std::memcpy(out, directory, d);
    out[d] = '/';
    std::memcpy(out + d + 1, name, n + 1);
    return 0;
}

int directory_search(const char* directory, const char* pattern, RemoteSearch* search) {
    if (normalise(directory, search->directory) < 0) return -1;
    return join_remote_path(search->directory, pattern != nullptr ? pattern : "*.*", search->pattern);
}

int file_search(const char* path, RemoteSearch* search) {
    char whole[kLineBufferSize];
    if (normalise(path, whole) < 0) return -1;
    char* slash = std::strrchr(whole, '/');
    if (slash == nullptr) return -1;  // a drive alone names no file
    *slash = '\0';
    std::memcpy(search->directory, whole, std::strlen(whole) + 1);
    return join_remote_path(search->directory, slash + 1, search->pattern);
}
