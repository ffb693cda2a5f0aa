/*
 * Sends one command with its path and lets the second control answer alone decide the result.
 */
#include "commands/directory_request.h"

#include "link/uart_driver.h"
#include "protocol/link_commands.h"

bool directory_request(const char* command, const char* path) {
    link_send_text(command);
    link_receive_byte();
    link_send_line(path);
    link_wait_control();  // the answer to the path line
    return link_wait_control() == ACK;
}
