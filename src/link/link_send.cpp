// Sending texts, line ends and 16-bit words at command speed, each byte
// followed by the pacing delay.
#include "link/control_bytes.h"
#include "link/link_bytes.h"
#include "link/pacing.h"
#include "link/uart_driver.h"

void link_send_paced(uint8_t byte) {
    link_send_byte(byte);
    pacing_delay();
}

void link_send_text(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) link_send_paced(static_cast<uint8_t>(*p));
}

void link_send_crlf() {
    link_send_paced(CR);
    link_send_paced(LF);
}

void link_send_line(const char* text) {
    link_send_text(text);
    link_send_crlf();
}

void link_send_word(uint16_t value) {
    link_send_paced(static_cast<uint8_t>(value >> 8));
    link_send_paced(static_cast<uint8_t>(value & 0xFF));
}
