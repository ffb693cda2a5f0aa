#include "protocol/request_waits.h"

int request_receive_byte() {
    return link_wait_byte(kControlWaitTicks);
}

// Bytes past the buffer's room are dropped up to the CR, as link_receive_line
// does, so a line that is too long still ends where the sender ended it. A
// fresh request in place of the line (ESC ? and a served letter, which no
// line holds) ends the wait as a silence would: link_wait_byte hears it
// while the server serves.
int request_receive_line(char* buffer, int size) {
    int stored = 0;
    for (;;) {
        const int byte = request_receive_byte();
        if (byte < 0) return -1;
        if (byte == CR) break;
        if (stored < size - 1) buffer[stored++] = static_cast<char>(byte);
    }
    if (size > 0) buffer[stored] = '\0';
    return request_receive_byte() < 0 ? -1 : 0;  // the LF, whatever it is
}
