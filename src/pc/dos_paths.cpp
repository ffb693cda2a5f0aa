/*
 * Splits a path text into parts, applies them to a DosPath and writes the result back as text.
 * split_path copies nothing: its parts point into the caller's text, carry no NUL and last as long
 * as that text does. walk_parts takes a range of them, so a caller can leave out the last one.
 */
#include "pc/dos_paths.h"

#include <cstring>

#include "pc/pc.h"

namespace pc {

namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

int split_path(const char* text, PathText* out) {
    *out = PathText{};
    const size_t length = std::strlen(text);
    if (length > static_cast<size_t>(kDosMaxPath)) return -1;
    size_t i = 0;
    if (length >= 2 && text[1] == ':') {
        char letter = text[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'Z') return -1;
        out->drive = letter - 'A';
        i = 2;
    }
    if (i < length && separator(text[i])) {
        out->absolute = true;
        ++i;
    }
    while (i < length) {
        const size_t start = i;
        while (i < length && !separator(text[i])) ++i;
        if (i == start) return -1;  // two separators in a row
        // 79 characters hold at most 40 one-letter parts with 39 separators, so this bound matters
        // if kDosMaxPath grows.
        if (out->count == PathText::kMaxParts) return -1;
        out->part[out->count] = text + start;
        out->length[out->count] = i - start;
        ++out->count;
        if (i < length) {
            ++i;  // the separator
            if (i == length) out->trailing_separator = true;
        }
    }
    return 0;
}

// Edits path in place: from A\B, the parts ".." and "C" give A\C. On failure path keeps the parts
// applied so far, so a caller that needs the old value must work on a copy.
int walk_parts(const PathText& text, int first, int count, DosPath* path) {
    for (int k = first; k < first + count; ++k) {
        const char* p = text.part[k];
        const size_t n = text.length[k];
        if (n == 1 && p[0] == '.') continue;
        if (n == 2 && p[0] == '.' && p[1] == '.') {
            if (path->depth == 0) return -kDosPathNotFound;
            --path->depth;
            continue;
        }
        if (path->depth == DosPath::kMaxDepth) return -kDosPathNotFound;
        if (normalize_name(p, n, path->part[path->depth]) < 0) return -kDosPathNotFound;
        ++path->depth;
    }
    return 0;
}

int full_path_length(const DosPath& path) {
    int length = 3;  // "L:\"
    for (int i = 0; i < path.depth; ++i) {
        length += static_cast<int>(std::strlen(path.part[i])) + (i > 0 ? 1 : 0);
    }
    return length;
}

void path_to_text(const DosPath& path, char* out, size_t size) {
    if (size == 0) return;
    size_t o = 0;
    for (int i = 0; i < path.depth; ++i) {
        // The o + 1 < size tests reserve the last byte for the NUL.
        if (i > 0 && o + 1 < size) out[o++] = '\\';
        for (const char* c = path.part[i]; *c && o + 1 < size; ++c) out[o++] = *c;
    }
    out[o] = 0;
}

}  // namespace pc
