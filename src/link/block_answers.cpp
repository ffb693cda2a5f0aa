#include "link/block_answers.h"

#include "link/link_bytes.h"
#include "link/receive_queue.h"
#include "link/transfer_uart.h"
#include "link/uart_driver.h"

AnswerMark send_byte_answered(uint8_t byte) {
    const AnswerMark mark = queue_write_index();
    link_send_byte(byte);
    return mark;
}

AnswerMark send_word_answered(uint16_t value) {
    link_send_paced(static_cast<uint8_t>(value >> 8));
    const AnswerMark mark = queue_write_index();
    link_send_paced(static_cast<uint8_t>(value & 0xFF));
    return mark;
}

int await_answer_byte(AnswerMark mark) {
    queue_drop_before(mark);
    return link_wait_byte(kTransferWaitTicks);
}

int await_answer_word(AnswerMark mark) {
    queue_drop_before(mark);
    return link_wait_word(kTransferWaitTicks);
}

int await_answer_byte_within(AnswerMark mark, int limit_ticks) {
    queue_drop_before(mark);
    return link_wait_byte(limit_ticks);
}

bool near_byte(int received, uint8_t meant) {
    if (received < 0) return false;
    const unsigned differing = static_cast<unsigned>(received ^ meant) & 0xFFu;
    // Clearing the lowest set bit leaves 0 if at most one was set: 0x07 against 0x06 passes, 0x15
    // against 0x06 (difference 0x13) fails.
    return (differing & (differing - 1)) == 0;  // no bit or a single one
}
