// DOS path texts: an optional "L:" drive prefix, parts between "\" or "/",
// at most 79 characters. Splitting is separate from resolving, so that a
// search can keep its last part as a wildcard pattern.
#pragma once

#include <cstddef>

#include "pc/dos_drive.h"

namespace pc {

constexpr int kDosMaxPath = 79;
// The current directory of a drive fits DOS's 64-byte buffer.
constexpr int kDosMaxDirectory = 63;

struct PathText {
    static constexpr int kMaxParts = 40;
    int drive = -1;                  // 0 = A:; -1 when the text names no drive
    bool absolute = false;           // begins with a separator
    bool trailing_separator = false; // ends with one (after at least one part)
    int count = 0;
    const char* part[kMaxParts] = {};
    size_t length[kMaxParts] = {};
};

// Splits text into its drive and parts. -1 for a text over 79 characters, a
// drive prefix that is not a letter, or an empty part between separators.
int split_path(const char* text, PathText* out);

// Applies parts [first, first + count) of a split path to path: "." stays,
// ".." goes up a level, any other part must be a valid DOS name. Returns
// -kDosPathNotFound for a bad name, for ".." above the root or for a path
// too deep to hold.
int walk_parts(const PathText& text, int first, int count, DosPath* path);

// Characters of the path written as "L:\A\B" (3 for the root).
int full_path_length(const DosPath& path);
// The path as "A\B" (empty for the root), cut to fit size bytes.
void path_to_text(const DosPath& path, char* out, size_t size);

}  // namespace pc
