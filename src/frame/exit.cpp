// The single way out of the program.
#include "frame/program.h"
#include "frame/start_state.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"
#include "screen/levels.h"
#include "screen/text.h"

// Leaves in a fixed order: the ACK while the port is still open, then the start directory, the
// screen and cursor, and dos_exit last.
void program_exit() {
    link_send_byte(ACK);
    uart_close();
    // "C:" gives drive 2.
    if (start_directory[0] >= 'A' && start_directory[0] <= 'Z') {
        pc::dos_set_drive(start_directory[0] - 'A');
        pc::dos_change_directory(start_directory);
    }
    leave_program_screen();
    restore_cursor(kProgramSlot);
    show_cursor();
    pc::dos_exit(0);
}
