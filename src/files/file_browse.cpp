// The view-only file list: whole pages, no bar, Enter or Esc to leave.
#include <cstdint>

#include "files/file_display.h"
#include "files/file_list.h"
#include "pc/pc.h"

namespace {

constexpr int kEnter = 0x0D;
constexpr int kEsc = 0x1B;

}  // namespace

int browse_file_list() {
    int top = 0;
    int last = show_file_page(0);
    for (;;) {
        const uint16_t key = pc::bios_read_key();
        // Enter and Esc are matched on the low byte alone, the paging keys below on the whole key
        // word.
        const int character = key & 0xFF;
        if (character == kEsc) return kBrowseEsc;
        if (character == kEnter) return kBrowseEnter;
        if (key == pc::kKeyPgUp && top > 0) {
            // Going back 18 entries from a top below 18 would give a negative index, so it stops
            // at 0.
            top = top - kFilePageEntries < 0 ? 0 : top - kFilePageEntries;
            last = show_file_page(top);
        } else if (key == pc::kKeyPgDn && last + 1 < file_count) {
            // Continues from the last index shown, not top + 18, because a volume label uses an
            // index but no row. With 40 entries and no label the pages start at 0, 18 and 36.
            top = last + 1;
            last = show_file_page(top);
        }
    }
}
