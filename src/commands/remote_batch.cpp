#include "commands/remote_batch.h"

#include "link/link_silence.h"
#include "link/uart_driver.h"
#include "protocol/link_commands.h"
#include "screen/dialogs.h"

void begin_batch() {
    link_send_text(CMD_BATCH_BEGIN);
    link_receive_byte();
}

void end_batch() {
    if (link_fell_silent()) {
        end_batch_after_silence();
        return;
    }
    link_send_text(CMD_BATCH_END);
    link_receive_byte();
}

// Whatever the screen showed last (a message whose key has been pressed),
// it now says what the machine does.
void end_batch_after_silence() {
    show_waiting_for_remote();
    link_send_text(CMD_BATCH_END);
    link_wait_control();
}
