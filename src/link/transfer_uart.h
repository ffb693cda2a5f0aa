// The UART as the block exchange drives it directly while a block's data
// move at the transfer speed: registers, timed polls, the speed switches.
// Used only by the block exchange itself.
#pragma once

#include <cstdint>

// Every wait from the ready signal to the checksum ends after this many
// ticks, so a peer that vanishes mid-block cannot leave this machine
// hanging with its interrupts off.
constexpr int kTransferWaitTicks = 180;
// A sender of this design writes its first data byte as soon as it has the
// ready signal. When none comes within this many ticks it did not take the
// agreement up (it refused a divisor or method that a flipped bit made one
// the settings do not offer) and is waiting for the verdict: the block is
// rejected at once instead of at the end of kTransferWaitTicks.
constexpr int kFirstDataTicks = 18;
// The receiver sends its end signal as soon as the last data byte is in.
// A sender that has none this many ticks after its last byte can have
// arrived (the time the block takes on the line at the agreed speed, when
// the line's buffers held it) waits for the rest of kTransferWaitTicks at
// command speed: a receiver that took a longer length than was sent (a
// flipped bit) answers SYN NAK there once its own wait for the data runs
// out.
constexpr int kEndSignalTicks = 18;

constexpr uint8_t kReadySignal = 0x06;
constexpr uint8_t kEndSignal = 0x06;

// The larger of the two sides' values: the slower speed, Sync if either
// side chose it. Both sides reach the same result.
int16_t agree(int16_t own, int16_t other);

uint8_t uart_read_data();
void uart_write_data(uint8_t byte);
// 0 once the line status shows a received byte (or an empty transmitter),
// -1 when none came within kTransferWaitTicks.
int uart_wait_received();
int uart_wait_transmitter();
// The same wait for a received byte, ending after limit_ticks.
int uart_wait_received_within(int limit_ticks);
// Whether the line status shows a received byte, without waiting.
bool uart_data_ready();

// Agreed divisor in, interrupt enable 0x00, one stale byte dropped.
void enter_transfer_speed(uint16_t divisor);
// Command speed back with the received-data interrupt on, in the order each
// side uses: the sender enables the interrupt before dropping the byte left
// in the receive buffer, the receiver after.
void leave_transfer_speed_sender();
void leave_transfer_speed_receiver();
