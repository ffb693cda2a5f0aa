#include "protocol/train_outcomes.h"

#include "link/checked_wire.h"
#include "link/control_bytes.h"
#include "link/crc32.h"
#include "link/link_bytes.h"
#include "link/uart_driver.h"

namespace {

constexpr uint8_t kStart = 0x02;  // STX
constexpr uint8_t kKind = 'k';
constexpr int kTellTries = 5;
// The requester answers at once; a byte of the packet comes right behind
// the one before.
constexpr int kAnswerTicks = 18;
constexpr int kByteTicks = 4;
constexpr int kTakeTries = 5;
// Bytes that are no packet (what is left of a marker sent again), at most.
constexpr int kBytesPassedOver = 256;

// What follows a packet that did not check is the rest of it: dropped
// until the line is quiet, so that the packet asked for next is read from
// its start.
void drop_rest() {
    for (int i = 0; i < kOutcomesMost && link_wait_byte(kByteTicks) >= 0; ++i) {
    }
}

bool known_outcome(uint8_t byte) {
    return byte <= static_cast<uint8_t>(EntryOutcome::kNotStored);
}

// After STX: the rest of a packet for at most most entries; its count,
// or -1 when it does not check.
int read_rest(int most, EntryOutcome* outcomes) {
    uint8_t bytes[2 + kTrainMostEntries + 4];
    for (int i = 0; i < 2; ++i) {
        const int byte = link_wait_byte(kByteTicks);
        if (byte < 0) return -1;
        bytes[i] = static_cast<uint8_t>(byte);
    }
    const int count = bytes[1];
    if (bytes[0] != kKind || count > most) return -1;
    for (int i = 2; i < 2 + count + 4; ++i) {
        const int byte = link_wait_byte(kByteTicks);
        if (byte < 0) return -1;
        bytes[i] = static_cast<uint8_t>(byte);
    }
    if (crc32_update(0, bytes, 2 + count) != checked::get32(bytes + 2 + count)) return -1;
    for (int i = 0; i < count; ++i) {
        if (!known_outcome(bytes[2 + i])) return -1;
    }
    for (int i = 0; i < most; ++i) {
        outcomes[i] = i < count ? static_cast<EntryOutcome>(bytes[2 + i]) : EntryOutcome::kNotArrived;
    }
    return count;
}

}  // namespace

int write_train_outcomes(const EntryOutcome* outcomes, int count, uint8_t* out) {
    out[0] = kStart;
    out[1] = kKind;
    out[2] = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) out[3 + i] = static_cast<uint8_t>(outcomes[i]);
    checked::put32(out + 3 + count, crc32_update(0, out + 1, 2 + count));
    return 3 + count + 4;
}

// Anything but the requester's ACK (its NAK, a byte it did not mean, or
// nothing) has the outcomes told again.
int tell_train_outcomes(const EntryOutcome* outcomes, int count) {
    uint8_t packet[kOutcomesMost];
    const int length = write_train_outcomes(outcomes, count, packet);
    for (int t = 0; t < kTellTries; ++t) {
        for (int i = 0; i < length; ++i) link_send_byte(packet[i]);
        if (link_wait_byte(kAnswerTicks) == ACK) {
            link_send_byte(ACK);
            return 0;
        }
    }
    return -1;
}

// Once outcomes that check have been answered, the next byte is the final
// ACK, whatever a flipped bit made of it, unless it starts the packet again
// (this side's ACK was lost): that one is answered too.
int take_train_outcomes(int first, int count, EntryOutcome* outcomes) {
    bool taken = false;
    int passed_over = 0;
    int tries = 0;
    int byte = first;
    while (tries < kTakeTries && passed_over < kBytesPassedOver) {
        if (byte < 0) byte = link_wait_byte(kAnswerTicks);
        if (byte < 0) {
            if (taken) return 0;
            ++tries;
            link_send_byte(NAK);
            continue;
        }
        if (byte != kStart) {
            if (taken) return 0;
            ++passed_over;
            byte = -1;
            continue;
        }
        byte = -1;
        if (read_rest(count, outcomes) >= 0) {
            taken = true;
            link_send_byte(ACK);
        } else if (!taken) {
            drop_rest();
            ++tries;
            link_send_byte(NAK);
        }
    }
    return taken ? 0 : -1;
}
