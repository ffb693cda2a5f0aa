// The display lines of the tree: line-drawing characters of the PC's code
// page that join every directory to its parent and its later siblings.
#include "files/tree_table.h"

namespace {

constexpr char kTee = static_cast<char>(0xC3);     // a sibling follows
constexpr char kCorner = static_cast<char>(0xC0);  // the last of its parent
constexpr char kBar = static_cast<char>(0xB3);     // an ancestor's sibling follows
constexpr char kRule = static_cast<char>(0xC4);

// Whether, walking on from entry i + 1, the first entry of level k or less
// is of level k: a later sibling at that level is still to come.
bool continues(int i, int k) {
    for (int j = i + 1; j < tree_count; ++j) {
        if (tree_table[j]->level <= k) return tree_table[j]->level == k;
    }
    return false;
}

class LineWriter {
public:
    explicit LineWriter(char* line) : line_(line) { line_[0] = '\0'; }
    void put(char c) {
        if (length_ < kTreeLineSize - 1) line_[length_++] = c;
        line_[length_] = '\0';
    }
    void put(char c, int count) {
        for (int n = 0; n < count; ++n) put(c);
    }
    void put(const char* text) {
        while (*text != '\0') put(*text++);
    }

private:
    char* line_;
    int length_ = 0;
};

void build_line(int i) {
    TreeEntry* entry = tree_table[i];
    LineWriter out(entry->line);
    const int level = entry->level;
    if (level >= 1) {
        out.put(' ');
        for (int k = 1; k < level; ++k) {
            out.put(continues(i, k) ? kBar : ' ');
            out.put(' ', 4);
        }
        out.put(continues(i, level) ? kTee : kCorner);
        out.put(kRule, 3);
    }
    out.put(entry->name);
}

}  // namespace

void build_tree_lines() {
    for (int i = 0; i < tree_count; ++i) build_line(i);
}
