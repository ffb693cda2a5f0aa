// The main menu's item table and its highlight, shared by the drawing and
// the key handling of the menu.
#pragma once

struct MenuItem {
    const char* text;  // drawn by the item itself for items 9-21
    int row;
    int column;
    int width;  // of the bar
    int label;  // group label of items 1-8: index into kMenuLabels, -1 for none
};

struct MenuLabel {
    const char* text;
    int row;
    int column;
    int width;
};

// Indexed by item number; entry 0 is unused.
extern const MenuItem kMenuItemTable[];
extern const MenuLabel kMenuLabels[];

// Paints the bar on current_item (and its group label), or takes it off.
void highlight_current_item(bool on);
