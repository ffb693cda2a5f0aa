#include "link/checked_uart_line.h"

#include "link/cancel_hook.h"
#include "link/elapsed_ticks.h"
#include "link/fresh_request.h"
#include "link/link_silence.h"
#include "link/receive_queue.h"
#include "link/uart_driver.h"
#include "pc/pc.h"

namespace {

constexpr uint32_t kOtherSpeedChangeUs = 22000;

// A look at the line status lets the machine deliver what has arrived.
void let_bytes_in() {
    pc::inb(static_cast<uint16_t>(uart_base() + pc::kUartLineStatus));
}

// Bytes sent or taken between two looks at the cancel check: at 115,200
// bit/s about every 5 ms.
constexpr int kBytesBetweenLooks = 64;

}  // namespace

void UartCheckedLine::look_for_cancel() {
    since_look_ = 0;
    if (!cancelled_ && transfer_cancel_check() == 1) cancelled_ = true;
}

void UartCheckedLine::send(const uint8_t* data, int length) {
    for (int i = 0; i < length; ++i) {
        link_send_byte(data[i]);
        if (++since_look_ >= kBytesBetweenLooks) look_for_cancel();
    }
}

// The queue is looked at before the clock, as in every wait of the link.
// Once the program has been asked to end, nothing more is waited for: the
// stream ends as if the other side had fallen silent, keeping what arrived.
int UartCheckedLine::receive_within(int limit_ticks) {
    if (pc::dos_end_asked()) return -1;
    if (++since_look_ >= kBytesBetweenLooks) look_for_cancel();
    if (!queue_empty()) return queue_get();
    let_bytes_in();
    if (!queue_empty()) return queue_get();
    if (limit_ticks <= 0) return -1;
    const uint32_t start = pc::bios_ticks();
    for (;;) {
        if (!queue_empty()) return queue_get();
        if (elapsed_ticks(start, pc::bios_ticks()) > static_cast<uint32_t>(limit_ticks)) return -1;
        look_for_cancel();
    }
}

void UartCheckedLine::transfer_speed(uint16_t divisor) {
    uart_set_divisor(divisor);
}

void UartCheckedLine::command_speed() {
    uart_restore_divisor();
}

// The host's serial lines wait at most 20 ms past their last write before
// a speed change when nothing tells them the bytes were read.
void UartCheckedLine::await_other_speed_change() {
    pc::bios_wait_us(kOtherSpeedChangeUs);
}

uint32_t UartCheckedLine::ticks() {
    return pc::bios_ticks();
}

bool UartCheckedLine::fresh_request(int byte) {
    return fresh_request_at(byte);
}

bool UartCheckedLine::fresh_request_pending() {
    return ::fresh_request_pending();
}

void UartCheckedLine::note_silence() {
    note_link_silence();
}

bool UartCheckedLine::ending() {
    return pc::dos_end_asked();
}

bool UartCheckedLine::cancel_asked() {
    return cancelled_;
}
