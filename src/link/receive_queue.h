// The 8,192-byte circular receive queue between the serial interrupt handler
// and the main thread.
#pragma once

#include <cstdint>

constexpr int kReceiveQueueSize = 8192;

bool queue_empty();
// The next byte 0..255; the caller has seen the queue not empty.
int queue_get();
// The byte `offset` places behind the next one, left in the queue; -1 when
// that many have not come.
int queue_peek(int offset);
// Main thread: drops the bytes ahead of a write index taken earlier (none
// when they have already been read).
void queue_drop_before(uint16_t mark);
// Handler side: stores one byte at the write index.
void queue_put(uint8_t byte);
// Empties the queue (both indices to 0).
void queue_reset();
// For tests: the indices.
uint16_t queue_write_index();
uint16_t queue_read_index();
