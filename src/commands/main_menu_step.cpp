// One pass of the main menu over the waiting keys.
#include "commands/dispatcher.h"
#include "commands/frame_hooks.h"
#include "commands/main_menu.h"
#include "commands/quit.h"
#include "pc/pc.h"
#include "screen/dialogs.h"
#include "screen/key_input.h"
#include "screen/levels.h"
#include "screen/sounds.h"

namespace {

constexpr int kNotNavigation = 0;
constexpr int kQuitLocalItem = 20;
constexpr int kQuitRemoteItem = 21;
constexpr int kOptionsItem = 19;

int up_from(int n) {
    if (n == kQuitLocalItem) return kOptionsItem;
    if (n == kQuitRemoteItem) return 18;
    n -= 2;
    return n <= 0 ? n + kMenuItems : n;
}

int down_from(int n) {
    if (n == 18) return kQuitRemoteItem;
    if (n == kOptionsItem) return kQuitLocalItem;
    n += 2;
    return n >= kMenuItems + 1 ? n - kMenuItems : n;
}

int left_from(int n) {
    if (n == kQuitRemoteItem) return kQuitLocalItem;
    if (n % 2 == 0 && n <= 18) return n - 1;
    return n;
}

int right_from(int n) {
    if (n == kQuitLocalItem) return kQuitRemoteItem;
    if (n % 2 == 1 && n <= 17) return n + 1;
    return n;
}

// The item a navigation key leads to, or kNotNavigation for other keys.
int navigation_target(uint16_t key, int n) {
    switch (key) {
    case pc::kKeyUp: return up_from(n);
    case pc::kKeyDown: return down_from(n);
    case pc::kKeyLeft: return left_from(n);
    case pc::kKeyRight: return right_from(n);
    case pc::kKeyHome:
    case pc::kKeyPgUp: return 1;
    case pc::kKeyEnd:
    case pc::kKeyPgDn: return kMenuItems;
    default: return kNotNavigation;
    }
}

// The item a hot key moves the bar to, or 0.
int hot_key_item(int c) {
    switch (c) {
    case 'C': return 1;
    case 'P': return 5;
    case 'D': return 9;
    case 'M': return 11;
    case 'R': return 13;
    case 'E': return 15;
    case 'L': return 17;
    case 'O': return kOptionsItem;
    case 'Q': return kQuitLocalItem;
    default: return 0;
    }
}

void move_to(int item) {
    if (item != current_item) select_item(item);
}

// Acts on a character key; false when the menu does not know it.
bool character_key(int c) {
    if (const int item = hot_key_item(c)) {
        move_to(item);
        return true;
    }
    switch (c) {
    case ' ':
        move_to(down_from(current_item));
        return true;
    case kEnterChar:
        run_menu_item(current_item);
        return true;
    case kEscChar:
        move_to(kQuitLocalItem);
        quit_local();
        action_sound();
        return true;
    case '$':
        show_notice_window();
        action_sound();
        return true;
    default:
        return false;
    }
}

// While a batch of the other machine keeps its busy window up, the main
// menu is not on the screen and a key must not move a bar there or start a
// command; only Esc acts, asking whether to leave the program (the way out
// when the other machine never ends its batch). Other keys are dropped.
void busy_step() {
    while (pc::bios_key_waiting()) {
        if (key_character(pc::bios_read_key()) == kEscChar) {
            escape_intercept();
            return;
        }
    }
}

}  // namespace

void menu_step() {
    if (command_screen_entered()) {
        busy_step();
        return;
    }
    while (pc::bios_key_waiting()) {
        const uint16_t key = pc::bios_read_key();
        const int target = navigation_target(key, current_item);
        if (target != kNotNavigation) {
            move_to(target);
            return;
        }
        if (character_key(key_character(key))) return;
    }
}
