// Ending this program, or asking the other machine to end its own.
#include "commands/quit.h"

#include "commands/frame_hooks.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"
#include "screen/key_input.h"
#include "screen/levels.h"
#include "screen/text.h"

namespace {

// The answer is read at the prompt's cursor; Enter and Esc say no.
bool confirmed(int row, int column) {
    set_cursor(row, column);
    return read_yes_no(true);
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
        if (request_quit().outcome == Outcome::kSilent) show_remote_not_connected();
    }
    leave_command_screen();
}
