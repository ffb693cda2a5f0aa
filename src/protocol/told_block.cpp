#include "protocol/told_block.h"

#include "link/checked_wire.h"
#include "link/control_bytes.h"
#include "link/crc32.h"
#include "link/link_bytes.h"
#include "link/uart_driver.h"

namespace {

constexpr uint8_t kStart = 0x02;  // STX
constexpr int kTellTries = 5;
// The taker answers at once; a byte of the block comes right behind the
// one before.
constexpr int kAnswerTicks = 18;
constexpr int kByteTicks = 4;
constexpr int kTakeTries = 5;
// Bytes that are no block (what is left of a marker sent again), at most.
constexpr int kBytesPassedOver = 256;

// What follows a block that did not check is the rest of it: dropped until
// the line is quiet, so that the block asked for next is read from its
// start.
void drop_rest() {
    for (int i = 0; i < kToldBlockMost + 8 && link_wait_byte(kByteTicks) >= 0; ++i) {
    }
}

int read_byte(uint8_t* to) {
    const int byte = link_wait_byte(kByteTicks);
    if (byte < 0) return -1;
    *to = static_cast<uint8_t>(byte);
    return 0;
}

// After STX: the rest of a block; its length, or -1 when it does not check.
int read_rest(uint8_t kind, uint8_t* data, int most) {
    uint8_t head[3];
    for (uint8_t& b : head) {
        if (read_byte(&b) < 0) return -1;
    }
    const int length = head[1] << 8 | head[2];
    if (head[0] != kind || length > most) return -1;
    for (int i = 0; i < length; ++i) {
        if (read_byte(data + i) < 0) return -1;
    }
    uint8_t crc[4];
    for (uint8_t& b : crc) {
        if (read_byte(&b) < 0) return -1;
    }
    const uint32_t sum = crc32_update(crc32_update(0, head, 3), data, length);
    return sum == checked::get32(crc) ? length : -1;
}

}  // namespace

int write_block(uint8_t kind, const uint8_t* data, int length, uint8_t* out) {
    out[0] = kStart;
    out[1] = kind;
    checked::put16(out + 2, static_cast<uint16_t>(length));
    for (int i = 0; i < length; ++i) out[4 + i] = data[i];
    checked::put32(out + 4 + length, crc32_update(0, out + 1, 3 + length));
    return length + 8;
}

// Anything but the taker's ACK (its NAK, a byte it did not mean, or
// nothing) has the block told again.
int tell_block(uint8_t kind, const uint8_t* data, int length) {
    static uint8_t packet[kToldBlockMost + 8];
    const int n = write_block(kind, data, length, packet);
    for (int t = 0; t < kTellTries; ++t) {
        for (int i = 0; i < n; ++i) link_send_byte(packet[i]);
        if (link_wait_byte(kAnswerTicks) == ACK) {
            link_send_byte(ACK);
            return 0;
        }
    }
    return -1;
}

// Once a block that checks has been answered, the next byte is the
// teller's confirmation, whatever a flipped bit made of it, unless it
// starts the block again (this side's ACK was lost): that one is answered
// too. A confirmation that never comes leaves the block taken.
int take_block(int first, uint8_t kind, uint8_t* data, int most) {
    int taken = -1;
    int passed_over = 0;
    int tries = 0;
    int byte = first;
    while (tries < kTakeTries && passed_over < kBytesPassedOver) {
        if (byte < 0) byte = link_wait_byte(kAnswerTicks);
        if (byte < 0) {
            if (taken >= 0) return taken;
            ++tries;
            link_send_byte(NAK);
            continue;
        }
        if (byte != kStart) {
            if (taken >= 0) return taken;
            ++passed_over;
            byte = -1;
            continue;
        }
        byte = -1;
        const int length = read_rest(kind, data, most);
        if (length >= 0) {
            taken = length;
            link_send_byte(ACK);
        } else if (taken < 0) {
            drop_rest();
            ++tries;
            link_send_byte(NAK);
        }
    }
    return taken;
}
