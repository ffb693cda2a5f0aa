#include "pc/uart.h"

namespace pc {

uint8_t Uart::read(uint8_t offset) {
    const bool latch_open = line_control_ & kUartDivisorLatch;
    switch (offset) {
    case kUartData:
        if (latch_open) return divisor_low_;
        fill();
        data_ready_ = false;
        return receive_buffer_;
    case kUartInterruptEnable:
        return latch_open ? divisor_high_ : interrupt_enable_;
    case kUartInterruptId:
        return interrupt_pending() ? 0x04 : 0x01;
    case kUartLineControl:
        return line_control_;
    case kUartModemControl:
        return modem_control_;
    case kUartLineStatus:
        fill();
        return static_cast<uint8_t>((data_ready_ ? kUartDataReady : 0) | kUartTransmitEmpty |
                                    kUartShiftEmpty);
    case kUartModemStatus:
        return modem_status();
    case kUartScratch:
        return scratch_;
    default:
        return 0xFF;
    }
}

// CTS always (nobody holds the writer back); DSR and DCD while the other
// end is there, each with its delta bit when it came or went since the
// last read, which clears them.
uint8_t Uart::modem_status() {
    const bool up = line_ == nullptr || line_->carrier();
    const uint32_t changes = line_ != nullptr ? line_->carrier_changes() : 0;
    const bool changed = changes != carrier_changes_seen_;
    carrier_changes_seen_ = changes;
    uint8_t status = kUartCts;
    if (up) status |= kUartDsr | kUartDcd;
    if (changed) status |= kUartDeltaDsr | kUartDeltaDcd;
    return status;
}

void Uart::write(uint8_t offset, uint8_t value) {
    const bool latch_open = line_control_ & kUartDivisorLatch;
    switch (offset) {
    case kUartData:
        if (latch_open) {
            divisor_low_ = value;
        } else {
            // If the program never set the line up, its first byte applies the power-on values,
            // divisor 12 and frame 0x03.
            apply_line_if_changed();
            if (line_) line_->transmit(value);
        }
        break;
    case kUartInterruptEnable:
        if (latch_open) divisor_high_ = value;
        else interrupt_enable_ = value & 0x0F;
        break;
    case kUartLineControl:
        line_control_ = value;
        if (!(value & kUartDivisorLatch)) apply_line_if_changed();
        break;
    case kUartModemControl:
        modem_control_ = value & 0x1F;
        break;
    case kUartScratch:
        scratch_ = value;
        break;
    default:
        break;
    }
}

bool Uart::fill() {
    if (!data_ready_ && line_) {
        const int byte = line_->receive();
        if (byte >= 0) {
            receive_buffer_ = static_cast<uint8_t>(byte);
            data_ready_ = true;
        }
    }
    return data_ready_;
}

bool Uart::interrupt_pending() const {
    return data_ready_ && (interrupt_enable_ & kUartReceivedDataInterrupt) && (modem_control_ & kUartOut2);
}

// The line takes new settings only once the divisor latch is closed again,
// so a half-written divisor never reaches it.
void Uart::apply_line_if_changed() {
    // Bit 7 is the latch, not part of the frame: 0x83 and 0x03 compare as equal.
    const uint8_t frame = line_control_ & 0x7F;
    const uint16_t div = divisor();
    if (div == applied_divisor_ && frame == applied_line_control_) return;
    applied_divisor_ = div;
    applied_line_control_ = frame;
    // Divisor 0 is remembered but kept from the line; a later nonzero divisor differs from it and
    // goes through.
    if (line_ && div != 0) line_->apply_line(div, frame);
}

}  // namespace pc
