// The operator's way out of an untimed wait on the link: a key pressed
// during the wait is consumed; Esc asks whether to leave the program.
#include "frame/program.h"
#include "pc/pc.h"
#include "screen/dialogs.h"
#include "screen/key_input.h"
#include "screen/levels.h"
#include "screen/text.h"

void escape_intercept() {
    show_escape_intercept();
    if (read_yes_no(false)) program_exit();
    pop_overlay();
    restore_cursor(kOverlaySlot);
}

void link_keyboard_check() {
    if (!pc::bios_key_waiting()) return;
    if ((pc::bios_read_key() & 0x7F) != kEscChar) return;
    escape_intercept();
}
