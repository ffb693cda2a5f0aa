// The UART driver: the open port, its receive interrupt and the byte-level
// send and receive of the link at command speed.
#pragma once

#include <cstdint>

constexpr uint8_t kLineControl8N1 = 0x03;
constexpr uint16_t kCommandDivisor = 6;  // 19,200 bit/s

void uart_open();
void uart_close();
void uart_isr();
// Base I/O address of the open port.
uint16_t uart_base();

void link_send_byte(int byte);
// Waits without limit; runs link_keyboard_check while the queue is empty.
// After the other machine fell silent (link/link_silence.h) the wait ends
// after kSilenceTicks with -1.
// A front end with nobody to press Esc sets a limit instead: when no byte
// has come for that many clock ticks, expired runs (it does not return).
int link_receive_byte();
void set_untimed_wait_limit(uint32_t ticks, void (*expired)());

// The other end came or went (the modem status's delta bits) since the
// last look; the look clears them.
bool uart_line_changed();

void uart_set_divisor(uint16_t divisor);
void uart_restore_divisor();
// No port open, port 1's row taken: the driver as the program starts.
void reset_uart_driver();
