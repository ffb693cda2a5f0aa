// Sending the tree table and the file list to the other machine, one line
// for each of its NAKs.
#include <algorithm>
#include <cstdio>

#include "files/file_list.h"
#include "files/listing_exchange.h"
#include "files/tree_table.h"
#include "pc/pc.h"
#include "protocol/listing_lines.h"

namespace {

// With the trailing group the listing then holds no more groups than the
// requester's table has slots.
constexpr int kMostSentEntries = kTreeSlots - 1;
static_assert(kFileSlots == kTreeSlots);

int send_number(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    return send_listing_line(text);
}

int send_tree_group(int index, const TreeEntry& entry) {
    if (send_number(index) < 0) return -1;
    if (send_listing_line(entry.path) < 0) return -1;
    if (send_listing_line(entry.name) < 0) return -1;
    if (send_number(entry.level) < 0) return -1;
    return send_listing_line(entry.line);
}

int send_file_group(int index, const FileEntry& entry) {
    if (send_number(index) < 0) return -1;
    if (send_listing_line(entry.directory) < 0) return -1;
    if (send_listing_line(entry.name) < 0) return -1;
    if (send_number(static_cast<int16_t>(entry.time)) < 0) return -1;
    if (send_number(static_cast<int16_t>(entry.date)) < 0) return -1;
    if (send_number(entry.size) < 0) return -1;
    // The attribute byte travels raw as the line's only byte. CR (0x0D) and
    // LF (0x0A) both carry the volume-label bit 0x08, so with that bit
    // masked off the byte can never end its line early; the host drives
    // have no volume labels, so the mask takes nothing from a real entry.
    const char attribute[2] = {static_cast<char>(entry.attributes & ~pc::kAttrVolume), '\0'};
    return send_listing_line(attribute);
}

// The trailing group: the index n and empty lines.
int send_trailing_group(int index, int empty_lines) {
    if (send_number(index) < 0) return -1;
    for (int i = 0; i < empty_lines; ++i) {
        if (send_listing_line("") < 0) return -1;
    }
    return 0;
}

}  // namespace

int send_tree_listing() {
    if (start_listing() < 0) return -1;
    const int n = std::min<int>(tree_count, kMostSentEntries);
    for (int i = 0; i < n; ++i) {
        if (send_tree_group(i, *tree_table[i]) < 0) return -1;
    }
    if (send_trailing_group(n, 4) < 0) return -1;
    send_listing_end();
    return 0;
}

int send_file_listing() {
    if (start_listing() < 0) return -1;
    const int n = std::min<int>(file_count, kMostSentEntries);
    for (int i = 0; i < n; ++i) {
        if (send_file_group(i, *file_list[i]) < 0) return -1;
    }
    if (send_trailing_group(n, 6) < 0) return -1;
    send_listing_end();
    return 0;
}
