// Receiving link lines and 16-bit words; both wait without a time limit
// (the operator's way out is the Esc question).
#include "link/control_bytes.h"
#include "link/link_bytes.h"
#include "link/uart_driver.h"

// Bytes past the buffer's room are dropped up to the CR, so a line that is
// too long still ends where the sender ended it and both sides stay in step.
// A line cut short by the other machine's silence ends where it stopped.
void link_receive_line(char* buffer, int size) {
    int stored = 0;
    int byte = link_receive_byte();
    while (byte >= 0 && byte != CR) {
        if (stored < size - 1) buffer[stored++] = static_cast<char>(byte);
        byte = link_receive_byte();
    }
    if (size > 0) buffer[stored] = '\0';
    if (byte == CR) link_receive_byte();  // the LF, whatever it is
}

void link_skip_line_untimed() {
    int byte = link_receive_byte();
    while (byte >= 0 && byte != CR) {
        byte = byte == LF ? link_wait_byte(kLineQuietTicks) : link_receive_byte();
        if (byte < 0) return;  // after an LF: the line's end, its CR flipped
    }
    if (byte == CR) link_receive_byte();  // the LF, whatever it is
}

uint16_t link_receive_word() {
    const int high = link_receive_byte();
    const int low = link_receive_byte();
    return static_cast<uint16_t>(high << 8 | low);
}
