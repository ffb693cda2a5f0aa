// The item table, current_item and the moving bar.
#include "commands/main_menu.h"
#include "commands/main_menu_items.h"
#include "screen/bars.h"

int16_t current_item = 1;

const MenuLabel kMenuLabels[] = {
    {"Copy", 4, 7, 4},
    {"Print", 9, 7, 5},
};

// The bar width equals the length of the text, 14 for "Local to Local", so the two must change
// together. Items 1 to 8 have their texts drawn from strings in the screen code, which must agree
// with the rows and columns here.
const MenuItem kMenuItemTable[kMenuItems + 1] = {
    {"", 0, 0, 0, -1},
    {"Local to Remote", 4, 30, 15, 0},
    {"Local to Local", 4, 54, 14, 0},
    {"Remote to Local", 5, 30, 15, 0},
    {"Remote to Remote", 5, 54, 16, 0},
    {"Local to Remote", 9, 30, 15, 1},
    {"Local to Local", 9, 54, 14, 1},
    {"Remote to Local", 10, 30, 15, 1},
    {"Remote to Remote", 10, 54, 16, 1},
    {"Directory    - Local", 14, 10, 20, -1},
    {"Directory    - Remote", 14, 50, 21, -1},
    {"Make Dir     - Local", 15, 10, 20, -1},
    {"Make Dir     - Remote", 15, 50, 21, -1},
    {"Remove Dir   - Local", 16, 10, 20, -1},
    {"Remove Dir   - Remote", 16, 50, 21, -1},
    {"Erase        - Local", 17, 10, 20, -1},
    {"Erase        - Remote", 17, 50, 21, -1},
    {"Locate       - Local", 18, 10, 20, -1},
    {"Locate       - Remote", 18, 50, 21, -1},
    {"Options      - Local", 19, 10, 20, -1},
    {"Quit Prog    - Local", 22, 10, 20, -1},
    {"Quit Prog    - Remote", 22, 50, 21, -1},
};

namespace {

void paint(bool on, int row, int column, int width) {
    if (on) {
        bar_on_span(row, column, width);
    } else {
        bar_off_span(row, column, width);
    }
}

}  // namespace

// Item 6 has label 1, so "Print" is painted at row 9, column 7, and then the item itself at row 9,
// column 54. Items with label -1 get one bar. A current_item outside 1 to 21 paints nothing.
void highlight_current_item(bool on) {
    if (current_item < 1 || current_item > kMenuItems) return;
    const MenuItem& item = kMenuItemTable[current_item];
    if (item.label >= 0) {
        const MenuLabel& label = kMenuLabels[item.label];
        paint(on, label.row, label.column, label.width);
    }
    paint(on, item.row, item.column, item.width);
}

void select_item(int item) {
    if (item < 1 || item > kMenuItems) return;
    // The old bar has to go before current_item changes, because the highlight finds its place
    // through current_item; afterwards the old position would be lost and two bars would show.
    highlight_current_item(false);
    current_item = static_cast<int16_t>(item);
    highlight_current_item(true);
}

// Sets the number without painting, unlike select_item, which moves the bar on the screen too.
void reset_main_menu() {
    current_item = 1;
}
