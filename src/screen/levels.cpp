/*
 * Keeps the screens beneath the current one so that they can come back: by switching display pages
 * on colour screens, by copying display memory on monochrome ones. Entering and leaving calls must
 * pair up. current_page follows each page switch, so other screen routines write to the page being
 * shown.
 */
#include "screen/levels.h"

#include <cstring>

#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "screen/text.h"

namespace {

// Colour screens keep each level on its own display page.
constexpr int16_t kSystemPage = 0;
constexpr int16_t kMenuPage = 1;
constexpr int16_t kCommandPage = 2;

// Monochrome screens have one page; the levels below the current one are
// kept as copies of the display memory.
uint8_t system_screen_buffer[pc::kMonoMemorySize];
uint8_t menu_buffer[pc::kMonoMemorySize];
uint8_t overlay_buffer[pc::kMonoMemorySize];

bool on_command_screen = false;

void show_page(int16_t page) {
    current_page = page;
    pc::video_select_page(static_cast<uint8_t>(page));
}

void save_screen(uint8_t* buffer) { std::memcpy(buffer, pc::mono_display_memory(), pc::kMonoMemorySize); }
void restore_screen(const uint8_t* buffer) {
    std::memcpy(pc::mono_display_memory(), buffer, pc::kMonoMemorySize);
}

}  // namespace

void enter_program_screen() {
    if (monochrome_screen()) save_screen(system_screen_buffer);
    else show_page(kMenuPage);
    on_command_screen = false;
}

void leave_program_screen() {
    if (monochrome_screen()) restore_screen(system_screen_buffer);
    else show_page(kSystemPage);
}

void enter_command_screen() {
    // Must not run twice without a leave in between: the second save would replace the menu copy
    // with the command screen.
    if (monochrome_screen()) save_screen(menu_buffer);
    else show_page(kCommandPage);
    on_command_screen = true;
    clear_screen();
}

void leave_command_screen() {
    hide_cursor();
    if (monochrome_screen()) restore_screen(menu_buffer);
    else show_page(kMenuPage);
    on_command_screen = false;
}

bool command_screen_entered() { return on_command_screen; }

void push_overlay() {
    // There is a single overlay copy, so overlays cannot nest on a monochrome screen. Over the
    // menu, page 1, the overlay takes page 2, which enter_command_screen clears on entry anyway.
    if (monochrome_screen()) save_screen(overlay_buffer);
    else show_page(static_cast<int16_t>(current_page + 1));
}

void pop_overlay() {
    if (monochrome_screen()) restore_screen(overlay_buffer);
    else show_page(static_cast<int16_t>(current_page - 1));
}

void reset_screen_levels() { on_command_screen = false; }
