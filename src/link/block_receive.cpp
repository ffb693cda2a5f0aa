// The receiving side of one block exchange, after its header: length,
// agreement, the data at the agreed speed, the checksum compared.
#include "link/block_answers.h"
#include "link/control_bytes.h"
#include "link/link_settings.h"
#include "link/running_total.h"
#include "link/block_exchange.h"
#include "link/transfer_uart.h"
#include "link/uart_driver.h"
#include "pc/pc.h"

namespace {

struct DataResult {
    int stored;
    uint16_t sum;
    bool complete;  // every announced byte came in time
};

// Takes every announced byte off the line (never more than kBlockSize:
// other lengths are refused before the data). With Sync each byte is
// echoed.
DataResult receive_data(uint8_t* buffer, int length, bool echo, RunningTotal* shown) {
    DataResult r{0, 0, true};
    for (int i = 0; i < length; ++i) {
        const int waited = i == 0 ? uart_wait_received_within(kFirstDataTicks) : uart_wait_received();
        if (waited < 0) {
            r.complete = false;
            break;
        }
        const uint8_t byte = uart_read_data();
        if (i < kBlockSize) buffer[r.stored++] = byte;
        r.sum = static_cast<uint16_t>(r.sum + byte);
        if (echo) uart_write_data(byte);
        if (shown != nullptr) shown->moved(i + 1);
    }
    return r;
}

// The sender answers every step at once; one that does not within the
// time limit has gone.
constexpr BlockResult kSenderSilent = {0, false, true, true};
// A divisor or method the settings do not offer: refused at command speed.
constexpr BlockResult kAgreementRefused = {0, false, false, false};

}  // namespace

BlockResult block_receive(uint8_t* buffer, RunningTotal* shown) {
    const int length = await_answer_word(send_byte_answered(ACK));
    if (length < 0) return kSenderSilent;

    const int their_divisor = await_answer_word(send_word_answered(static_cast<uint16_t>(transfer_divisor())));
    if (their_divisor < 0) return kSenderSilent;
    const int their_method = await_answer_word(send_word_answered(static_cast<uint16_t>(transfer_method())));
    if (their_method < 0) return kSenderSilent;
    // A length no sender of this design announces (a flipped bit made it 0
    // or more than kBlockSize) is refused the same way, before the data: a
    // sender that streamed the block past a receiver that read a length of
    // 0 would miss its verdict.
    const bool length_valid = length >= 1 && length <= kBlockSize;
    if (!length_valid || !transfer_divisor_allowed(static_cast<int16_t>(their_divisor)) ||
        !transfer_method_allowed(static_cast<int16_t>(their_method))) {
        return kAgreementRefused;
    }
    const int16_t divisor = agree(transfer_divisor(), static_cast<int16_t>(their_divisor));
    const int16_t method = agree(transfer_method(), static_cast<int16_t>(their_method));

    enter_transfer_speed(static_cast<uint16_t>(divisor));
    pc::disable_interrupts();
    uart_write_data(kReadySignal);
    const DataResult data = receive_data(buffer, length, method != kMethodNoSync, shown);
    block_checksum = data.sum;
    pc::enable_interrupts();
    leave_transfer_speed_receiver();
    // A sender that fell silent gets no end signal; the caller's SYN NAK
    // tells it, if it is still there, to send the block again. One that
    // sent no data at all did not take the agreement up (it refused a
    // divisor or method garbled on the way), and hears that NAK at once.
    if (!data.complete) return BlockResult{data.stored, false, true};

    const int checksum = await_answer_word(send_byte_answered(kEndSignal));
    if (checksum < 0) return BlockResult{data.stored, false, true};
    return BlockResult{data.stored, checksum == block_checksum, false};
}
