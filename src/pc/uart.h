// The 8250 UART: one register file per serial port, backed by a host line.
#pragma once

#include <cstdint>

#include "pc/host.h"
#include "pc/pc.h"

namespace pc {

class Uart {
public:
    // Registers and bits: the kUart constants of pc.h.
    explicit Uart(SerialLine* line) : line_(line) {}

    bool present() const { return line_ != nullptr; }
    SerialLine* line() const { return line_; }

    uint8_t read(uint8_t offset);
    void write(uint8_t offset, uint8_t value);

    // Moves the next byte from the host line into the receive buffer when it
    // is empty. Returns true when a byte is waiting in the receive buffer.
    bool fill();
    // True while the UART asks for its interrupt line: a byte waiting, the
    // received-data interrupt enabled and OUT2 set.
    bool interrupt_pending() const;
    bool data_ready() const { return data_ready_; }
    uint16_t divisor() const { return static_cast<uint16_t>(divisor_high_ << 8 | divisor_low_); }
    uint8_t interrupt_enable() const { return interrupt_enable_; }
    uint8_t line_control() const { return line_control_; }
    uint8_t modem_control() const { return modem_control_; }

private:
    void apply_line_if_changed();
    uint8_t modem_status();

    SerialLine* line_;
    uint8_t receive_buffer_ = 0;
    bool data_ready_ = false;
    uint8_t interrupt_enable_ = 0;
    uint8_t line_control_ = 0x03;
    uint8_t modem_control_ = 0;
    uint8_t scratch_ = 0;
    uint8_t divisor_low_ = 12;  // 9,600 bit/s at power-on, as the BIOS leaves it
    uint8_t divisor_high_ = 0;
    uint16_t applied_divisor_ = 0;
    uint8_t applied_line_control_ = 0;
    uint32_t carrier_changes_seen_ = 0;
};

}  // namespace pc
