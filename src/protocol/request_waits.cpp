#include "protocol/request_waits.h"

#include "protocol/request_server.h"

namespace {

int g_pushed_back = -1;  // a byte looked at and not taken

}  // namespace

int request_receive_byte() {
    if (g_pushed_back >= 0) {
        const int byte = g_pushed_back;
        g_pushed_back = -1;
        return byte;
    }
    return link_wait_byte(kControlWaitTicks);
}

// A request's line never holds ESC. ESC ? and a letter the server knows
// there is a fresh request: the requester gave the last exchange up and
// asks anew, so the line's exchange is abandoned and the fresh one served.
// Bytes past the buffer's room are dropped up to the CR, as link_receive_line
// does, so a line that is too long still ends where the sender ended it.
int request_receive_line(char* buffer, int size) {
    int stored = 0;
    for (;;) {
        const int byte = request_receive_byte();
        if (byte < 0) return -1;
        if (byte == CR) break;
        if (byte == ESC && fresh_request_follows()) return -1;
        if (stored < size - 1) buffer[stored++] = static_cast<char>(byte);
    }
    if (size > 0) buffer[stored] = '\0';
    return request_receive_byte() < 0 ? -1 : 0;  // the LF, whatever it is
}

// After an ESC: true when "?" and a served letter follow. Otherwise the
// byte that did not fit is left for the next look, so a CR still ends the
// line; the "?" of ESC ? and an unknown letter stays part of the line.
bool fresh_request_follows() {
    const int mark = request_receive_byte();
    if (mark != '?') {
        g_pushed_back = mark;
        return false;
    }
    const int letter = request_receive_byte();
    if (letter >= 0 && request_letter_served(letter)) {
        note_fresh_request(letter);
        return true;
    }
    g_pushed_back = letter;
    return false;
}

void reset_request_waits() {
    g_pushed_back = -1;
    reset_fresh_request();
}
