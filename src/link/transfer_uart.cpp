// Direct UART access for the data bytes of a block.
#include "link/transfer_uart.h"

#include "link/elapsed_ticks.h"
#include "link/uart_driver.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t kInterruptOff = 0x00;

uint16_t reg(uint16_t offset) {
    return static_cast<uint16_t>(uart_base() + offset);
}

uint8_t line_status() {
    return pc::inb(reg(pc::kUartLineStatus));
}

// The clock is read only when the bit is not already set, so a steady flow
// of bytes costs one register read each. (The virtual PC's tick count runs
// on while processor interrupts are off.)
int wait_line_status(uint8_t bit, int limit_ticks) {
    if (line_status() & bit) return 0;
    const uint32_t start = pc::bios_ticks();
    while (!(line_status() & bit)) {
        if (elapsed_ticks(start, pc::bios_ticks()) > static_cast<uint32_t>(limit_ticks)) return -1;
    }
    return 0;
}

void set_interrupt_enable(uint8_t value) {
    pc::outb(reg(pc::kUartInterruptEnable), value);
}

}  // namespace

int16_t agree(int16_t own, int16_t other) {
    return own > other ? own : other;
}

uint8_t uart_read_data() {
    return pc::inb(reg(pc::kUartData));
}

void uart_write_data(uint8_t byte) {
    pc::outb(reg(pc::kUartData), byte);
}

int uart_wait_received() {
    return wait_line_status(pc::kUartDataReady, kTransferWaitTicks);
}

int uart_wait_received_within(int limit_ticks) {
    return wait_line_status(pc::kUartDataReady, limit_ticks);
}

bool uart_data_ready() {
    return (line_status() & pc::kUartDataReady) != 0;
}

int uart_wait_transmitter() {
    return wait_line_status(pc::kUartTransmitEmpty, kTransferWaitTicks);
}

void enter_transfer_speed(uint16_t divisor) {
    uart_set_divisor(divisor);
    set_interrupt_enable(kInterruptOff);
    uart_read_data();
}

void leave_transfer_speed_sender() {
    uart_restore_divisor();
    set_interrupt_enable(pc::kUartReceivedDataInterrupt);
    uart_read_data();
}

void leave_transfer_speed_receiver() {
    uart_restore_divisor();
    uart_read_data();
    set_interrupt_enable(pc::kUartReceivedDataInterrupt);
}
