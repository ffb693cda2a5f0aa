// Moving the bar over the directory names of the tree screen, a page of 20
// at a time.
#include <cstdint>

#include "files/tree_display.h"
#include "files/tree_table.h"
#include "pc/pc.h"
#include "screen/bars.h"

namespace {

constexpr int kEnter = 0x0D;
constexpr int kEsc = 0x1B;
constexpr int kColumnsPerLevel = 5;

// The page shows entries top to end - 1; the bar is on entry cur.
struct TreeView {
    int top = 0;
    int end = 0;
    int cur = 0;

    int row_of(int i) const { return kTreeFirstRow + (i - top); }
    int column_of(int i) const { return kColumnsPerLevel * tree_table[i]->level; }
    void bar_on() const { bar_on_entry(row_of(cur), column_of(cur)); }
    void bar_off() const { bar_off_entry(row_of(cur), column_of(cur)); }

    void move_to(int i) {
        bar_off();
        cur = i;
        bar_on();
    }
    // Draws the page from first with the bar on entry i of it.
    void show_page(int first, int i) {
        top = first;
        end = show_tree_page(top);
        cur = i;
        bar_on();
    }
    int page_before() const { return top - kTreePageEntries < 0 ? 0 : top - kTreePageEntries; }

    void up() {
        if (cur == 0) return;
        if (cur > top) {
            move_to(cur - 1);
            return;
        }
        show_page(page_before(), cur - 1);
    }
    void down() {
        if (cur + 1 >= tree_count) return;
        if (row_of(cur) < kTreeLastRow) {
            move_to(cur + 1);
            return;
        }
        show_page(end, end);
    }
    void page_up() {
        if (top == 0) return;
        const int first = page_before();
        show_page(first, first);
    }
    void page_down() {
        if (end >= tree_count) return;
        show_page(end, end);
    }
};

}  // namespace

int browse_tree() {
    TreeView view;
    if (tree_count < 1) {  // an empty received tree: nothing to choose
        show_tree_page(0);
        return -1;
    }
    view.show_page(0, 0);
    if (tree_count <= 1) return 0;
    for (;;) {
        const uint16_t key = pc::bios_read_key();
        const int character = key & 0xFF;
        if (character == kEnter) return view.cur;
        if (character == kEsc) return -1;
        switch (key) {
        case pc::kKeyHome:
            if (view.cur != view.top) view.move_to(view.top);
            break;
        case pc::kKeyUp: view.up(); break;
        case pc::kKeyPgUp: view.page_up(); break;
        case pc::kKeyEnd:
            if (view.cur != view.end - 1) view.move_to(view.end - 1);
            break;
        case pc::kKeyDown: view.down(); break;
        case pc::kKeyPgDn: view.page_down(); break;
        default: break;
        }
    }
}
