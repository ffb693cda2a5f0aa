// The command behind each main menu item.
#include "commands/dispatcher.h"

#include "commands/copy_commands.h"
#include "commands/directory_commands.h"
#include "commands/file_commands.h"
#include "commands/frame_hooks.h"
#include "commands/main_menu.h"
#include "commands/print_commands.h"
#include "commands/quit.h"
#include "link/link_silence.h"
#include "screen/dialogs.h"
#include "screen/levels.h"
#include "screen/sounds.h"

namespace {

// One row of the table below. Rows are found by position, so their order must follow the menu's
// item numbers.
struct MenuCommand {
    void (*run)();
    bool enters_command_screen;  // all but quitting locally, which does it itself
};

// Indexed by item number.
constexpr MenuCommand kMenuCommands[kMenuItems + 1] = {
    {nullptr, false},               // no item 0
    {copy_local_to_remote, true},   // 1
    {copy_local_to_local, true},    // 2
    {copy_remote_to_local, true},   // 3
    {copy_remote_to_remote, true},  // 4
    {print_local_to_remote, true},  // 5
    {print_local_to_local, true},   // 6
    {print_remote_to_local, true},  // 7
    {print_remote_to_remote, true}, // 8
    {directory_local, true},        // 9
    {directory_remote, true},       // 10
    {make_dir_local, true},         // 11
    {make_dir_remote, true},        // 12
    {remove_dir_local, true},       // 13
    {remove_dir_remote, true},      // 14
    {erase_local, true},            // 15
    {erase_remote, true},           // 16
    {locate_local, true},           // 17
    {locate_remote, true},          // 18
    {options_menu, true},           // 19
    {quit_local, false},            // 20
    {quit_remote, true},            // 21
};

// Over the main menu, which is drawn again after the key with the bar where
// it was. Keys typed while the command ended are none of this window's.
void tell_remote_not_connected() {
    drop_typed_keys();
    show_remote_not_connected();
    note_link_silence_told();
    const int item = current_item;
    draw_main_screen();
    select_item(item);
}

}  // namespace

// A command that saw the other machine fall silent has ended at the main
// menu; the operator is told why, unless the command has told already.
void run_menu_item(int item) {
    if (item < 1 || item > kMenuItems) return;
    const MenuCommand& command = kMenuCommands[item];
    if (command.run == nullptr) return;
    forget_link_silence();
    if (command.enters_command_screen) enter_command_screen();
    command.run();
    if (link_fell_silent() && !link_silence_told()) tell_remote_not_connected();
    action_sound();
}
