// The checked stream's wire: packets, their layouts, and the time limits
// both sides keep. Every packet is
//   SYN 'Z' kind header[n] crc32(kind, header)
// with n fixed by the kind and every number high byte first; a frame or a
// piece also carries its payload and the payload's CRC-32 behind that. A packet whose
// check fails is dropped; the scan goes on from the next SYN 'Z'.
#pragma once

#include <cstdint>

#include "link/checked_stream.h"

namespace checked {

constexpr uint8_t kSyncFirst = 0x16;   // SYN
constexpr uint8_t kSyncSecond = 0x5A;  // 'Z'

// Kinds, with the header each carries.
constexpr uint8_t kOffer = 'O';   // S->R: divisor2 method2 size4 time2 date2 flags1 (1: can compress)
constexpr uint8_t kAnswer = 'W';  // R->S: divisor2 method2 flags1 (1: can expand) kept_length4 kept_crc4
constexpr uint8_t kStart = 'S';   // S->R: round1 start4 divisor2 method2 flags1 (1: frames may be compressed)
constexpr uint8_t kReady = 'R';   // R->S at the transfer speed: round1 start4
constexpr uint8_t kFrame = 'F';   // S->R: seq2 offset4 raw_length2 length2 flags1 (1: compressed), payload, crc4
// S->R: part of a unit, a run of raw bytes compressed once and sent in
// pieces no longer than the line's frames: seq2 offset4 raw_length2
// total2 (the unit's compressed length) at2 (where in it the piece begins)
// length2 flags1 (1), payload, crc4. The receiver expands the unit once
// every piece of it is in.
constexpr uint8_t kPiece = 'P';
constexpr uint8_t kAck = 'A';     // R->S: seq2 held4 flags1 (1: frame damaged or not kept)
constexpr uint8_t kEnd = 'E';     // S->R: total4 crc4
constexpr uint8_t kQuery = 'Q';   // S->R at command speed: round1
constexpr uint8_t kStatus = 'T';  // R->S: held4 crc4 state1
constexpr uint8_t kFinish = 'X';  // S->R at command speed: verdict1
constexpr uint8_t kCancel = 'C';  // either way, either speed: reason1

// The receiver's state in a status.
constexpr uint8_t kHeldIncomplete = 0;
constexpr uint8_t kHeldComplete = 1;  // the end arrived and the whole file's CRC-32 matched
constexpr uint8_t kHeldFailed = 2;    // the data could not be stored, or did not add up
constexpr uint8_t kHeldCancelled = 3;

// The sender's verdict in a finish.
constexpr uint8_t kVerdictDone = 0;
constexpr uint8_t kVerdictGivenUp = 1;
constexpr uint8_t kVerdictCancelled = 2;

constexpr int kMaxHeader = 15;
constexpr int kFrameHeader = 11;
constexpr int kPieceHeader = 15;
constexpr int kFrameOverhead = 3 + kFrameHeader + 4 + 4;
constexpr int kPieceOverhead = 3 + kPieceHeader + 4 + 4;
constexpr int kMaxFrame = 16384;
constexpr int kMinFrame = 128;
// The raw bytes before a frame that its compression may refer to.
constexpr int kHistory = 32768;
// Bytes the sender may have sent beyond the receiver's acknowledged ones
// (the receiver holds frames that arrive past a gap), and frames in flight.
constexpr uint32_t kWindowBytes = 131072;
constexpr int kWindowFrames = 128;

// Time limits, in clock ticks.
constexpr int kRecordByteTicks = 4;    // between the bytes of one packet
constexpr int kAnswerTicks = 9;        // a command-speed answer, before the record goes again
constexpr int kOfferTries = 20;        // about 10 s of offers
constexpr int kReadyTicks = 18;        // the ready record after a start
constexpr int kFirstFrameTicks = 36;   // the receiver's wait for the first packet after ready
constexpr int kReadyAgainTicks = 1;    // ... in which the ready is said again this often
constexpr int kBackTicks = 4;          // the sender's wait for the status again at command speed
constexpr int kLingerTicks = 180;      // a receiver at command speed awaiting the sender's word
constexpr int kEndTries = 3;
constexpr int kRoundsWithoutProgress = 3;
// Records a receiver answers at command speed in one stream, at most.
constexpr int kMostRecords = 1000;

// Ticks the line takes for this many bytes at the divisor (10 bits a byte
// at 115,200 / divisor bit/s), rounded up.
inline int line_ticks(uint32_t bytes, uint16_t divisor) {
    const uint64_t bits = static_cast<uint64_t>(bytes) * 10u * divisor;
    // ticks = bits / 115200 * 18.2065
    return static_cast<int>((bits * 182065u) / (115200ull * 10000u)) + 1;
}
// The longest a side at the transfer speed waits without a valid packet
// before it goes back to command speed.
inline int idle_ticks(uint16_t divisor) {
    return line_ticks(kMaxFrame + 4096, divisor) + 36;
}

struct Packet {
    uint8_t kind = 0;
    uint8_t header[kMaxHeader] = {};
    int payload_length = 0;  // frames and pieces: bytes in the payload buffer
    bool payload_ok = false; // frames and pieces: the payload's CRC-32 matched
};

// Header length of a kind; -1 for a kind that is none.
int header_length(uint8_t kind);
// The payload's length of a frame or piece (by its header); 0 for others.
int payload_length(uint8_t kind, const uint8_t* header);

// Number fields.
inline uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
inline uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline void put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
inline void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

// Sends a packet whose header is header_length(kind) bytes (a frame's
// payload separately, below).
void send_record(CheckedLine& line, uint8_t kind, const uint8_t* header);
void send_frame(CheckedLine& line, const uint8_t* header, const uint8_t* payload, int length);
void send_piece(CheckedLine& line, const uint8_t* header, const uint8_t* payload, int length);

// What read_packet met.
constexpr int kReadPacket = 1;
constexpr int kReadNothing = 0;       // no packet within the limit
constexpr int kReadMarker = -2;       // SYN SUB: the sender's end-of-data marker (command speed only)
constexpr int kReadFreshRequest = -4; // a fresh request (command speed only)

struct ReadOptions {
    int first_ticks;           // for the packet's first byte
    bool command_speed;        // the marker and fresh requests are looked for
    uint8_t* payload;          // a frame's payload goes here; nullptr: frames are skipped
    int payload_capacity;
    int payload_byte_ticks;    // between a frame's payload bytes
};

// The next packet whose header check holds (a frame's payload is read and
// its check noted); bytes before it are dropped.
int read_packet(CheckedLine& line, const ReadOptions& options, Packet* packet);

}  // namespace checked
