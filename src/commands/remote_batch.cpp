/*
 * Each bracket sends its command text, then takes the answer off the link so that it is not read
 * as the reply to a later request; its value is ignored.
 */
#include "commands/remote_batch.h"

#include "link/uart_driver.h"
#include "protocol/link_commands.h"

void begin_batch() {
    link_send_text(CMD_BATCH_BEGIN);
    link_receive_byte();
}

void end_batch() {
    link_send_text(CMD_BATCH_END);
    link_receive_byte();
}

void end_batch_after_silence() {
    link_send_text(CMD_BATCH_END);
    link_wait_control();
}
