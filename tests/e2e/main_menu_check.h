// Whether a zanthir on a terminal stands at its main menu: the one check
// every end-to-end fixture waits on, and where each menu item stands.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/terminal_process.h"

namespace e2e {

// Where each main menu item stands, how wide its bar is, and the keys that
// bring the bar there from anywhere: its group's hot key, then arrows.
struct MenuItemPlace {
    int row, column, width;
    const char* keys;  // hot key, 'r' for Right, 'd' for Down
};

inline const MenuItemPlace kMenuItemPlaces[22] = {
    {0, 0, 0, ""},
    {4, 30, 15, "C"},    {4, 54, 14, "Cr"},    {5, 30, 15, "Cd"},  {5, 54, 16, "Cdr"},
    {9, 30, 15, "P"},    {9, 54, 14, "Pr"},    {10, 30, 15, "Pd"}, {10, 54, 16, "Pdr"},
    {14, 10, 20, "D"},   {14, 50, 21, "Dr"},   {15, 10, 20, "M"},  {15, 50, 21, "Mr"},
    {16, 10, 20, "R"},   {16, 50, 21, "Rr"},   {17, 10, 20, "E"},  {17, 50, 21, "Er"},
    {18, 10, 20, "L"},   {18, 50, 21, "Lr"},   {19, 10, 20, "O"},  {22, 10, 20, "Q"},
    {22, 50, 21, "Qr"},
};

// True while the bar (colour or reverse) stands on the cell.
inline bool bar_at(const test::TerminalProcess& term, int row, int column) {
    const test::ScreenCell c = term.cell(row, column);
    return c.pc_attribute() == 0x5E || c.reverse;
}

// The main screen drawn to its end with no window over it: its title, its
// last item and the frame's last corner (a frame may be read half way; the
// terminal takes its cells in row order), and no busy window of a request
// being served. With item 1..21 the bar stands on that item too, to its
// last cell: the bar is drawn after the rest.
inline bool main_menu_shown(const test::TerminalProcess& term, int item = 0) {
    if (term.text(1, 63, 9) != "Main Menu" || term.text(22, 50, 21) != "Quit Prog    - Remote") return false;
    if (term.cell(23, 79).cp437 != 0xBC) return false;
    if (term.find_text("Processing Remote Request")) return false;
    if (item < 1 || item > 21) return true;
    const MenuItemPlace& place = kMenuItemPlaces[item];
    return bar_at(term, place.row, place.column) && bar_at(term, place.row, place.column + place.width - 1);
}

// Waits for the main menu (and the bar on item, when one is given); on
// failure the message names the machine and shows its screen.
inline ::testing::AssertionResult wait_for_main_menu(
    test::TerminalProcess& term, int item = 0,
    std::chrono::milliseconds timeout = test::TerminalProcess::kDefaultTimeout, const std::string& name = "") {
    if (term.wait_until([&] { return main_menu_shown(term, item); }, timeout)) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failed = ::testing::AssertionFailure() << "no main menu";
    if (item > 0) failed << " with the bar on item " << item;
    if (!name.empty()) failed << " on " << name;
    return failed << "\n" << term.dump();
}

}  // namespace e2e
