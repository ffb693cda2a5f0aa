// Paths the maintenance commands build from a directory and a name.
#pragma once

// The longest path the disks and the link take.
constexpr int kBuiltPathLength = 79;
constexpr int kBuiltPathSize = kBuiltPathLength + 1;

// Writes directory, the separator and name into path (kBuiltPathSize
// bytes): 0, or -1 with path empty when the whole would not fit, so that a
// path cut short never names another file.
int build_path(char* path, const char* directory, char separator, const char* name);
// Replaces every "/" of a path by "\".
void backslash_path(char* path);
