// The UART driver: one 8250 serial port with its receive interrupt through
// the 8259 interrupt controller, bytes sent by polling the transmitter.
#include "link/uart_driver.h"

#include "link/elapsed_ticks.h"
#include "link/keyboard_hook.h"
#include "link/link_settings.h"
#include "link/link_silence.h"
#include "link/peer_kind.h"
#include "link/probe_answer.h"
#include "link/receive_queue.h"
#include "pc/pc.h"

namespace {

// DTR, RTS and OUT2 (the interrupt line).
constexpr uint8_t kModemDtrRtsOut2 = 0x03 | pc::kUartOut2;

struct PortRow {
    uint16_t base;
    uint8_t vector;
    uint8_t unmask;  // AND into the PIC mask
    uint8_t mask;    // OR into the PIC mask
    uint8_t end_of_interrupt;
};

constexpr PortRow kPortTable[4] = {
    {0x3F8, 0x0C, 0xEF, 0x10, 0x64},
    {0x2F8, 0x0B, 0xF7, 0x08, 0x63},
    {0x3E8, 0x0C, 0xEF, 0x10, 0x64},
    {0x2E0, 0x0B, 0xF7, 0x08, 0x63},
};

struct DriverState {
    uint16_t base = kPortTable[0].base;
    uint16_t vector = kPortTable[0].vector;
    uint16_t unmask = kPortTable[0].unmask;
    uint8_t mask = kPortTable[0].mask;
    uint8_t end_of_interrupt = kPortTable[0].end_of_interrupt;
    pc::FarPointer saved_vector = {0, 0};
    bool open = false;
    uint32_t wait_limit = 0;  // ticks of silence an untimed wait allows; 0: none
    void (*wait_expired)() = nullptr;
};

DriverState g_driver;

// A port number outside 1..4 has no row; it is taken as port 1 rather than
// reading past the table.
const PortRow& port_row(int16_t port) {
    return (port >= 1 && port <= 4) ? kPortTable[port - 1] : kPortTable[0];
}

uint16_t reg(uint8_t offset) {
    return static_cast<uint16_t>(g_driver.base + offset);
}

void wait_transmitter_empty() {
    while (!(pc::inb(reg(pc::kUartLineStatus)) & pc::kUartTransmitEmpty)) {
    }
}

}  // namespace

// A port opened is a line of which nothing is known yet.
void uart_open() {
    queue_reset();
    forget_peer_kind();
    reset_probe_answer();

    const PortRow& row = port_row(link_port());
    g_driver.base = row.base;
    g_driver.vector = row.vector;
    g_driver.unmask = row.unmask;
    g_driver.mask = row.mask;
    g_driver.end_of_interrupt = row.end_of_interrupt;

    g_driver.saved_vector = pc::read_vector_table(row.vector);
    pc::set_vector(row.vector, uart_isr);
    g_driver.open = true;

    uart_restore_divisor();
    pc::outb(reg(pc::kUartLineControl), kLineControl8N1);
    pc::outb(reg(pc::kUartModemControl), kModemDtrRtsOut2);
    pc::outb(reg(pc::kUartInterruptEnable), pc::kUartReceivedDataInterrupt);

    pc::outb(pc::kPicMask, static_cast<uint8_t>(pc::inb(pc::kPicMask) & g_driver.unmask));

    pc::inb(reg(pc::kUartData));
    pc::inb(reg(pc::kUartData));
}

// Gives back the interrupt line and the vector. The UART's received-data
// interrupt goes off too: ports 1 and 3 (and 2 and 4) share a line, and a
// closed port still asking for it would run the handler of the port opened
// next, which would then queue that port's last byte again and again.
void uart_close() {
    if (!g_driver.open) return;
    pc::outb(pc::kPicMask, static_cast<uint8_t>(pc::inb(pc::kPicMask) | g_driver.mask));
    pc::outb(reg(pc::kUartInterruptEnable), 0x00);
    pc::write_vector_table(static_cast<uint8_t>(g_driver.vector), g_driver.saved_vector);
    g_driver.open = false;
}

// Runs with processor interrupts disabled: one byte per interrupt.
void uart_isr() {
    queue_put(pc::inb(reg(pc::kUartData)));
    pc::outb(pc::kPicCommand, g_driver.end_of_interrupt);
}

uint16_t uart_base() {
    return g_driver.base;
}

void link_send_byte(int byte) {
    wait_transmitter_empty();
    pc::outb(reg(pc::kUartData), static_cast<uint8_t>(byte));
    wait_transmitter_empty();
}

// Once the other machine has fallen silent the wait has a time limit too;
// the keyboard is still looked at, so Esc still asks.
// A probe's answer that heads what comes is dropped, and the wait goes on.
int link_receive_byte() {
    const bool limited = link_fell_silent();
    const bool timed = limited || g_driver.wait_limit != 0;
    const uint32_t start = timed ? pc::bios_ticks() : 0;
    for (;;) {
        while (queue_empty()) {
            const uint32_t waited = timed ? elapsed_ticks(start, pc::bios_ticks()) : 0;
            if (limited && waited > static_cast<uint32_t>(kSilenceTicks)) return -1;
            if (g_driver.wait_limit != 0 && waited > g_driver.wait_limit) g_driver.wait_expired();
            link_keyboard_check();
            // Received bytes reach the handler only when the machine runs; a
            // look at the line status lets it, whatever the keyboard check did.
            pc::inb(reg(pc::kUartLineStatus));
        }
        const int byte = queue_get();
        if (!probe_answer_at(byte)) return byte;
    }
}

bool uart_line_changed() {
    if (!g_driver.open) return false;
    return (pc::inb(reg(pc::kUartModemStatus)) & (pc::kUartDeltaDsr | pc::kUartDeltaDcd)) != 0;
}

void uart_set_divisor(uint16_t divisor) {
    const uint8_t line_control = pc::inb(reg(pc::kUartLineControl));
    pc::outb(reg(pc::kUartLineControl), static_cast<uint8_t>(line_control | pc::kUartDivisorLatch));
    pc::outb(reg(pc::kUartData), static_cast<uint8_t>(divisor & 0xFF));
    pc::outb(reg(pc::kUartInterruptEnable), static_cast<uint8_t>(divisor >> 8));
    pc::outb(reg(pc::kUartLineControl), line_control);
}

void uart_restore_divisor() {
    uart_set_divisor(kCommandDivisor);
}

void set_untimed_wait_limit(uint32_t ticks, void (*expired)()) {
    g_driver.wait_limit = expired != nullptr ? ticks : 0;
    g_driver.wait_expired = expired;
}

void reset_uart_driver() {
    g_driver = DriverState{};
}
