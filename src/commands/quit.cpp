// Ending this program, or asking the other machine to end its own.
#include "commands/quit.h"

#include "frame/program.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"
#include "screen/dialogs.h"
#include "screen/levels.h"
#include "screen/text.h"

namespace {

// Reads keys at the prompt's cursor until Y, N, Enter or Esc; true for Y.
bool confirmed(int row, int column) {
    for (;;) {
        set_cursor(row, column);
        int c = pc::bios_read_key() & 0x7F;
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (c == 'Y') return true;
        if (c == 'N' || c == '\r' || c == 0x1B) return false;
    }
}

}  // namespace

void quit_local() {
    enter_command_screen();
    show_exit_to_dos_question();
    if (confirmed(13, 50)) program_exit();
    leave_command_screen();
}

void quit_remote() {
    show_exit_remote_question();
    if (confirmed(13, 53)) {
        link_send_text(CMD_QUIT);
        if (link_wait_any() == -1) show_remote_not_connected();
    }
    leave_command_screen();
}
