// The receive queue: a single-producer, single-consumer ring between the
// serial interrupt handler (which writes the write index and the bytes) and
// the main thread (which writes the read index).
#include "link/receive_queue.h"

namespace {

uint8_t g_queue[kReceiveQueueSize];
uint16_t g_write_index = 0;  // handler only
uint16_t g_read_index = 0;   // main thread only

uint16_t next_index(uint16_t index) {
    return static_cast<uint16_t>(index + 1 == kReceiveQueueSize ? 0 : index + 1);
}

// Bytes from one index forward to another, around the ring.
uint16_t distance(uint16_t from, uint16_t to) {
    return static_cast<uint16_t>((to + kReceiveQueueSize - from) % kReceiveQueueSize);
}

}  // namespace

bool queue_empty() {
    return g_read_index == g_write_index;
}

int queue_get() {
    const uint8_t byte = g_queue[g_read_index];
    g_read_index = next_index(g_read_index);
    return byte;
}

int queue_peek(int offset) {
    if (offset < 0 || offset >= distance(g_read_index, g_write_index)) return -1;
    return g_queue[(g_read_index + offset) % kReceiveQueueSize];
}

// The bytes that came after the mark stay.
void queue_drop_before(uint16_t mark) {
    if (distance(g_read_index, mark) <= distance(g_read_index, g_write_index)) g_read_index = mark;
}

// A full queue keeps what it holds and drops the new byte: stepping the
// write index onto the read index would make 8,192 unread bytes look like
// an empty queue.
void queue_put(uint8_t byte) {
    const uint16_t next = next_index(g_write_index);
    if (next == g_read_index) return;
    g_queue[g_write_index] = byte;
    g_write_index = next;
}

void queue_reset() {
    g_write_index = 0;
    g_read_index = 0;
}

uint16_t queue_write_index() {
    return g_write_index;
}

uint16_t queue_read_index() {
    return g_read_index;
}
