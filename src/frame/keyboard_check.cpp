// The operator's way out of an untimed wait on the link: a key pressed
// during the wait is consumed; Esc asks whether to leave the program.
#include "frame/program.h"
#include "pc/pc.h"
#include "screen/dialogs.h"
#include "screen/levels.h"
#include "screen/text.h"

namespace {

constexpr int kEsc = 0x1B;

// Waits for Y or N (either case); every other key is ignored.
bool exit_confirmed() {
    for (;;) {
        const int c = pc::bios_read_key() & 0x7F;
        if (c == 'Y' || c == 'y') return true;
        if (c == 'N' || c == 'n') return false;
    }
}

}  // namespace

void link_keyboard_check() {
    if (!pc::bios_key_waiting()) return;
    if ((pc::bios_read_key() & 0x7F) != kEsc) return;
    show_escape_intercept();
    if (exit_confirmed()) program_exit();
    pop_overlay();
    restore_cursor(kOverlaySlot);
}
