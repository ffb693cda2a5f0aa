#include "link/checked_wire.h"

#include "link/crc32.h"
#include "link/elapsed_ticks.h"

namespace checked {

int header_length(uint8_t kind) {
    switch (kind) {
    case kOffer: return 13;
    case kAnswer: return 13;
    case kStart: return 10;
    case kReady: return 5;
    case kFrame: return kFrameHeader;
    case kPiece: return kPieceHeader;
    case kAck: return 7;
    case kEnd: return 8;
    case kQuery: return 1;
    case kStatus: return 9;
    case kFinish: return 1;
    case kCancel: return 1;
    default: return -1;
    }
}

int payload_length(uint8_t kind, const uint8_t* header) {
    if (kind == kFrame) return get16(header + 8);
    if (kind == kPiece) return get16(header + 12);
    return 0;
}

namespace {

// SYN 'Z' kind header crc: the part every packet begins with.
int packet_head(uint8_t kind, const uint8_t* header, uint8_t* out) {
    const int n = header_length(kind);
    out[0] = kSyncFirst;
    out[1] = kSyncSecond;
    out[2] = kind;
    for (int i = 0; i < n; ++i) out[3 + i] = header[i];
    put32(out + 3 + n, crc32_update(0, out + 2, n + 1));
    return 3 + n + 4;
}

// Reading with a deadline for the scan and a shorter limit inside a packet.
// A look without waiting (limit 0) never reads the clock: a sender that
// looks for answers between its frames is at work, and two looks at a clock
// that has not moved are how a machine tells a program that waits.
struct Reader {
    CheckedLine& line;
    uint32_t start;
    int limit;

    int hunting() {
        if (limit <= 0) return line.receive_within(0);
        const uint32_t waited = elapsed_ticks(start, line.ticks());
        if (waited > static_cast<uint32_t>(limit)) return line.receive_within(0);
        return line.receive_within(limit - static_cast<int>(waited));
    }
    int inside(int ticks) { return line.receive_within(ticks); }
};

int read_bytes(Reader& r, uint8_t* out, int count, int ticks) {
    for (int i = 0; i < count; ++i) {
        const int byte = r.inside(ticks);
        if (byte < 0) return -1;
        if (out != nullptr) out[i] = static_cast<uint8_t>(byte);
    }
    return 0;
}

bool frame_lengths_valid(const uint8_t* header, const ReadOptions& o) {
    const int raw = get16(header + 6);
    const int length = get16(header + 8);
    return raw >= 1 && raw <= kMaxFrame && length >= 1 && length <= raw &&
           (o.payload == nullptr || length <= o.payload_capacity);
}

// A piece lies inside its unit, which compressed to less than its raw bytes.
bool piece_lengths_valid(const uint8_t* header, const ReadOptions& o) {
    const int raw = get16(header + 6);
    const int total = get16(header + 8);
    const int at = get16(header + 10);
    const int length = get16(header + 12);
    return raw >= 1 && raw <= kMaxFrame && total >= 1 && total < raw && length >= 1 && at + length <= total &&
           (o.payload == nullptr || length <= o.payload_capacity);
}

// The payload and its check, after a frame header that held.
int read_payload(Reader& r, const ReadOptions& o, Packet* p) {
    const int length = payload_length(p->kind, p->header);
    if (read_bytes(r, o.payload, length, o.payload_byte_ticks) < 0) return -1;
    uint8_t crc[4];
    if (read_bytes(r, crc, 4, o.payload_byte_ticks) < 0) return -1;
    p->payload_length = o.payload != nullptr ? length : 0;
    p->payload_ok = o.payload != nullptr && crc32_update(0, o.payload, length) == get32(crc);
    return 0;
}

// After SYN 'Z': the kind, header and check. 1 when they held; 0 when not
// (the scan goes on); -1 when the bytes stopped.
int read_head(Reader& r, const ReadOptions& o, Packet* p) {
    const int kind = r.inside(kRecordByteTicks);
    if (kind < 0) return -1;
    const int n = header_length(static_cast<uint8_t>(kind));
    if (n < 0) return 0;
    uint8_t bytes[1 + kMaxHeader + 4];
    bytes[0] = static_cast<uint8_t>(kind);
    if (read_bytes(r, bytes + 1, n + 4, kRecordByteTicks) < 0) return -1;
    if (crc32_update(0, bytes, n + 1) != get32(bytes + 1 + n)) return 0;
    p->kind = static_cast<uint8_t>(kind);
    for (int i = 0; i < n; ++i) p->header[i] = bytes[1 + i];
    p->payload_length = 0;
    p->payload_ok = false;
    if (kind == kFrame && !frame_lengths_valid(p->header, o)) return 0;
    if (kind == kPiece && !piece_lengths_valid(p->header, o)) return 0;
    return 1;
}

}  // namespace

void send_record(CheckedLine& line, uint8_t kind, const uint8_t* header) {
    uint8_t out[3 + kMaxHeader + 4];
    line.send(out, packet_head(kind, header, out));
}

namespace {

void send_with_payload(CheckedLine& line, uint8_t kind, const uint8_t* header, const uint8_t* payload, int length) {
    uint8_t out[3 + kMaxHeader + 4];
    line.send(out, packet_head(kind, header, out));
    line.send(payload, length);
    uint8_t crc[4];
    put32(crc, crc32_update(0, payload, length));
    line.send(crc, 4);
}

}  // namespace

void send_frame(CheckedLine& line, const uint8_t* header, const uint8_t* payload, int length) {
    send_with_payload(line, kFrame, header, payload, length);
}

void send_piece(CheckedLine& line, const uint8_t* header, const uint8_t* payload, int length) {
    send_with_payload(line, kPiece, header, payload, length);
}

constexpr int kMarkerQuietTicks = 2;

int read_packet(CheckedLine& line, const ReadOptions& o, Packet* p) {
    Reader r{line, o.first_ticks > 0 ? line.ticks() : 0, o.first_ticks};
    bool after_syn = false;
    int pending = -1;
    for (;;) {
        // A packet's bytes follow its SYN at once: a poll that met the SYN
        // waits for them.
        const int byte = pending >= 0 ? pending : after_syn ? r.inside(kRecordByteTicks) : r.hunting();
        pending = -1;
        if (byte < 0) return kReadNothing;
        if (after_syn && byte == kSyncSecond) {
            const int head = read_head(r, o, p);
            after_syn = false;
            if (head < 0) continue;
            if (head == 0) continue;
            if (p->kind != kFrame && p->kind != kPiece) return kReadPacket;
            if (read_payload(r, o, p) < 0) continue;
            return kReadPacket;
        }
        // The marker is followed by quiet (its sender awaits the answer);
        // SYN SUB amid bytes at the other speed is none.
        if (o.command_speed && after_syn && byte == 0x1A) {
            pending = r.inside(kMarkerQuietTicks);
            if (pending < 0) return kReadMarker;
            after_syn = false;
            continue;
        }
        if (o.command_speed && byte != kSyncFirst && line.fresh_request(byte)) return kReadFreshRequest;
        after_syn = byte == kSyncFirst;
    }
}

}  // namespace checked
