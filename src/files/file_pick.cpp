// The pick list: a pointer walks the file list a page at a time, Enter tags
// or untags the entry under it, D hands the tagged entries to the command.
#include <cstdint>

#include "files/file_display.h"
#include "files/file_list.h"
#include "pc/pc.h"
#include "screen/bars.h"
#include "screen/dialogs.h"
#include "screen/key_input.h"

namespace {

constexpr int kEnter = 0x0D;
constexpr int kEsc = 0x1B;
constexpr int kPointerColumn = 11;
constexpr int kNameColumn = 16;

// The page shows entries top to last; the pointer is on entry cur.
struct PickView {
    int top = 0;
    int last = -1;
    int cur = 0;

    int row_of(int i) const { return kFileFirstRow + (i - top); }
    void move_to(int i) {
        erase_pick_pointer(row_of(cur), kPointerColumn);
        cur = i;
        draw_pick_pointer(row_of(cur), kPointerColumn);
    }
    // Draws the page from first with the pointer on entry i of it.
    void show_page(int first, int i) {
        top = first;
        last = show_file_page(top);
        cur = i;
        draw_pick_pointer(row_of(cur), kPointerColumn);
    }
    int page_before() const { return top - kFilePageEntries < 0 ? 0 : top - kFilePageEntries; }

    void toggle_tag() {
        FileEntry* entry = file_list[cur];
        entry->tag = entry->tag != 0 ? 0 : 1;
        if (entry->tag != 0) bar_on_entry(row_of(cur), kNameColumn);
        else bar_off_entry(row_of(cur), kNameColumn);
    }
    void up() {
        if (cur == 0) return;
        if (cur > top) {
            move_to(cur - 1);
            return;
        }
        show_page(page_before(), cur - 1);
    }
    void down() {
        if (cur + 1 >= file_count) return;
        if (row_of(cur) < kFileLastRow) {
            move_to(cur + 1);
            return;
        }
        show_page(last + 1, last + 1);
    }
    void page_up() {
        if (top == 0) return;
        const int first = page_before();
        show_page(first, first);
    }
    void page_down() {
        if (last + 1 >= file_count) return;
        show_page(last + 1, last + 1);
    }
};

int first_tagged() {
    for (int i = 0; i < file_count; ++i) {
        if (file_list[i]->tag != 0) return i;
    }
    return kPickNoneTagged;
}

}  // namespace

int file_pick_list() {
    PickView view;
    view.show_page(0, 0);
    for (;;) {
        uint16_t key = pc::bios_read_key();
        const int character = key_character(key);
        if (character == 'D') return first_tagged();
        if (character == kEsc) return kPickEsc;
        if (character == kEnter) {
            if (file_count > 0) view.toggle_tag();
            key = pc::kKeyDown;
        }
        switch (key) {
        case pc::kKeyHome:
            if (view.cur != view.top) view.move_to(view.top);
            break;
        case pc::kKeyUp: view.up(); break;
        case pc::kKeyPgUp: view.page_up(); break;
        case pc::kKeyEnd:
            if (view.cur < view.last) view.move_to(view.last);
            break;
        case pc::kKeyDown: view.down(); break;
        case pc::kKeyPgDn: view.page_down(); break;
        default: break;
        }
    }
}
