// One block exchange: speed and method agreement, data at the transfer speed,
// checksum; both sides.
#pragma once

#include <cstdint>

constexpr int kBlockSize = 16384;

// Sender: steps up to the checksum; the caller awaits the verdict.
// Returns 0, or -1 when a wait inside the exchange ran out.
int block_send(int length, const uint8_t* data);
// Receiver: scans for SYN SOH or SYN SUB; returns SOH or SUB.
int block_header_wait();
struct BlockResult {
    int length;    // bytes stored in the buffer (0 when none)
    bool matched;  // checksums agreed
};
// Receiver, after SOH: buffer of kBlockSize bytes.
BlockResult block_receive(uint8_t* buffer);
void block_ack();
void block_nak();
// Checksum of the last block moved.
extern uint16_t block_checksum;
