// The link primitives that the block exchange frames its steps with
// (protocol/ provides them, beside the link commands built of the same
// primitives).
#pragma once

#include <cstdint>

// The word high byte first, each byte followed by the pacing delay.
void link_send_word(uint16_t value);
// First ACK, NAK, SOH or SYN within 180 ticks, other bytes dropped; -1 on time-out.
int link_wait_control();
// First byte within the given number of ticks; -1 on time-out.
int link_wait_byte(int limit_ticks);
// A 16-bit word, high byte first, each byte within the given number of
// ticks; -1 when one does not come.
int link_wait_word(int limit_ticks);
