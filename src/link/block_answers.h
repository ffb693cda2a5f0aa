// The command-speed steps of a block exchange that the other side answers.
// A peer of this design sends each answer only after it has read the step
// it answers, so bytes that were already waiting in the receive queue when
// the step's last byte went out are none of the answer: they are dropped
// (a burst of stale block headers then costs one time limit, not one each).
#pragma once

#include <cstdint>

// The queue's write index as the step's last byte goes out.
using AnswerMark = uint16_t;

// A byte sent alone (no pacing delay), or a word as link_send_word sends
// it. The mark is taken just before the last byte is written, so an answer
// that comes back at once, while that byte is sent or during the pacing
// delay after it, is kept.
AnswerMark send_byte_answered(uint8_t byte);
AnswerMark send_word_answered(uint16_t value);
// The answer within kTransferWaitTicks a byte, from the bytes after the
// mark; -1 when it did not come.
int await_answer_byte(AnswerMark mark);
int await_answer_word(AnswerMark mark);

// Whether a byte received is `meant` with at most one bit flipped. The
// answers that decide a block (ACK 0x06 and NAK 0x15) differ in three bits,
// so one flipped bit still tells them apart.
bool near_byte(int received, uint8_t meant);
// The answer within limit_ticks, from the bytes after the mark.
int await_answer_byte_within(AnswerMark mark, int limit_ticks);
