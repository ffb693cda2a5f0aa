#include "protocol/path_line.h"

#include "link/uart_driver.h"
#include "protocol/link_commands.h"

int receive_path_line(char* path) {
    link_receive_line(path);
    if (path[0] != '\0') return 0;
    link_send_byte(NAK);
    return -1;
}
