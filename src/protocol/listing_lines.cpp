// Line steps of the listing exchange: a line and its answer on the sending
// side, NAK and a line on the receiving side, each wait bounded once the
// listing has begun so that a vanished peer cannot hold this machine.
#include "protocol/listing_lines.h"

#include "link/pacing.h"
#include "link/uart_driver.h"
#include "protocol/link_commands.h"

int start_listing() {
    link_send_byte(BEL);
    return link_wait_byte(kControlWaitTicks) < 0 ? -1 : 0;
}

int send_listing_line(const char* text) {
    link_send_line(text);
    return link_wait_byte(kControlWaitTicks) < 0 ? -1 : 0;
}

void send_listing_end() {
    for (int i = 0; i < 3; ++i) {
        link_send_byte(ACK);
        pacing_delay();
    }
    link_send_crlf();
}

ListingLine ask_listing_line(char* buffer, int size) {
    link_send_byte(NAK);
    int stored = 0;
    for (;;) {
        const int byte = link_wait_byte(kControlWaitTicks);
        if (byte < 0) return kListingSilent;
        if (byte == CR) break;
        if (stored < size - 1) buffer[stored++] = static_cast<char>(byte);
    }
    buffer[stored] = '\0';
    if (link_wait_byte(kControlWaitTicks) < 0) return kListingSilent;  // the LF
    return static_cast<uint8_t>(buffer[0]) == ACK ? kListingEnd : kListingText;
}

int wait_for_listing_start() {
    for (;;) {
        const int byte = link_receive_byte();
        if (byte < 0) return -1;
        if (byte == BEL) return 0;
    }
}

int32_t listing_number(const char* text) {
    const bool negative = *text == '-';
    if (negative) ++text;
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<uint32_t>(*text - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}
