/*
 * Joins a directory and a name in the caller's buffer, and turns slashes round in place.
 */
#include "commands/built_path.h"

#include <cstring>

int build_path(char* path, const char* directory, char separator, const char* name) {
    const size_t directory_length = std::strlen(directory);
    const size_t name_length = std::strlen(name);
    // The closing zero is not counted: after a directory of 70 characters a name of 8 fits (79),
    // one of 9 does not.
    if (directory_length + 1 + name_length > static_cast<size_t>(kBuiltPathLength)) {
        path[0] = '\0';
        return -1;
    }
    std::memcpy(path, directory, directory_length);
    path[directory_length] = separator;
    std::memcpy(path + directory_length + 1, name, name_length);
    path[directory_length + 1 + name_length] = '\0';
    return 0;
}

void backslash_path(char* path) {
    for (char* p = path; *p; ++p) {
        if (*p == '/') *p = '\\';
    }
}
