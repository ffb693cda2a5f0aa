// The byte-level primitives every exchange is built from: texts, line ends
// and words sent at command speed, lines and words received without a time
// limit, and the waits that end by themselves after a number of clock ticks.
#pragma once

#include <cstdint>

// A link line holds at most 79 bytes before its CR.
constexpr int kLineBufferSize = 80;
// The limit of link_wait_control, in BIOS clock ticks (about 9.9 s).
constexpr int kControlWaitTicks = 180;

// Each byte followed by the pacing delay.
void link_send_paced(uint8_t byte);
void link_send_text(const char* text);
void link_send_crlf();
void link_send_line(const char* text);
// The word high byte first.
void link_send_word(uint16_t value);

// Stores up to size-1 bytes before the CR (the rest is dropped), NUL in
// place of the CR, then drops one byte (the LF).
void link_receive_line(char* buffer, int size = kLineBufferSize);
// A line that carries nothing (a trailer) dropped as link_skip_line drops
// it, but without a time limit before its line end.
void link_skip_line_untimed();
// The bytes of a line follow each other within a pacing delay: an LF that
// nothing follows within this many ticks is the line's last byte.
constexpr int kLineQuietTicks = 2;
uint16_t link_receive_word();

// First byte within the given number of ticks; -1 on time-out.
int link_wait_byte(int limit_ticks);
// First ACK, NAK, SOH or SYN within kControlWaitTicks, other bytes dropped;
// -1 on time-out.
int link_wait_control();
// First byte within 55 ticks; -1 on time-out.
int link_wait_any();
// A 16-bit word, high byte first, each byte within the given number of
// ticks; -1 when one does not come.
int link_wait_word(int limit_ticks);
// Drops bytes up to a CR and the one after it, each within the given number
// of ticks of the one before; -1 when the other machine fell silent. An LF
// that no byte follows within a moment ends the line too: its CR arrived
// with a bit flipped. (An LF that a flipped bit made of a byte of the text
// is followed by the rest of the line.)
int link_skip_line(int limit_ticks);
