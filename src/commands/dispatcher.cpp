// The command behind each main menu item.
#include "commands/dispatcher.h"

#include "commands/frame_hooks.h"
#include "commands/main_menu.h"
#include "commands/quit.h"
#include "screen/levels.h"
#include "screen/sounds.h"

namespace {

struct MenuCommand {
    void (*run)();
    bool enters_command_screen;  // all but quitting locally, which does it itself
};

// Indexed by item number; items whose command is not here do nothing.
constexpr MenuCommand kMenuCommands[kMenuItems + 1] = {
    {nullptr, false},       // no item 0
    {nullptr, true},        // 1 copy local to remote
    {nullptr, true},        // 2 copy local to local
    {nullptr, true},        // 3 copy remote to local
    {nullptr, true},        // 4 copy remote to remote
    {nullptr, true},        // 5 print local to remote
    {nullptr, true},        // 6 print local to local
    {nullptr, true},        // 7 print remote to local
    {nullptr, true},        // 8 print remote to remote
    {nullptr, true},        // 9 directory, local
    {nullptr, true},        // 10 directory, remote
    {nullptr, true},        // 11 make directory, local
    {nullptr, true},        // 12 make directory, remote
    {nullptr, true},        // 13 remove directory, local
    {nullptr, true},        // 14 remove directory, remote
    {nullptr, true},        // 15 erase, local
    {nullptr, true},        // 16 erase, remote
    {nullptr, true},        // 17 locate, local
    {nullptr, true},        // 18 locate, remote
    {options_menu, true},   // 19
    {quit_local, false},    // 20
    {quit_remote, true},    // 21
};

}  // namespace

void run_menu_item(int item) {
    if (item < 1 || item > kMenuItems) return;
    const MenuCommand& command = kMenuCommands[item];
    if (command.run == nullptr) return;
    if (command.enters_command_screen) enter_command_screen();
    command.run();
    action_sound();
}
