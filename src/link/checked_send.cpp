// The sending side of the checked stream: the offer, each round's start,
// the frames with selective repeat, the end, and the status rendezvous at
// command speed that decides how the stream goes on.
#include <cstring>

#include "link/block_codec.h"
#include "link/checked_stream.h"
#include "link/checked_wire.h"
#include "link/crc32.h"
#include "link/elapsed_ticks.h"
#include "link/frame_length.h"
#include "link/link_settings.h"

namespace {

using namespace checked;

// A frame or piece not yet acknowledged: to go, sent, or found lost and to
// go again. A piece carries [at, at + piece) of the compressed unit of
// `length` raw bytes at `offset`, `total` bytes compressed; a frame has
// total 0.
struct InFlight {
    uint16_t seq;
    uint32_t offset;
    int length;
    uint32_t sent_at;
    bool lost;
    bool resent;
    bool fresh = false;  // never sent yet
    int total = 0;
    int at = 0;
    int piece = 0;
};

uint8_t g_read[kHistory + kMaxFrame];
uint8_t g_encoded[kMaxFrame];
// The unit compressed last, for its pieces (sent again, it is compressed
// again: the same bytes with the same history give the same result).
uint8_t g_unit[kMaxFrame];

// seq a was sent before seq b (the counter wraps; a window is far shorter).
bool sent_before(uint16_t a, uint16_t b) {
    return static_cast<int16_t>(a - b) < 0;
}

struct Status {
    uint32_t held;
    uint32_t crc;
    uint8_t state;
};

enum class Phase { kAllAcknowledged, kSilence, kStatus, kFailed, kCancelled };

struct Sender {
    Sender(CheckedLine& l, CheckedSource& src, const CheckedSettings& st, CheckedProgress* p)
        : line(l), source(src), settings(st), progress(p) {}

    CheckedLine& line;
    CheckedSource& source;
    CheckedSettings settings;
    CheckedProgress* progress;

    uint16_t divisor = 6;
    int16_t method = kMethodNoSync;
    bool compress = false;
    uint8_t round = 0;
    uint32_t base = 0;  // where the history of compressed frames begins
    uint32_t next = 0;  // the next byte never sent in this round
    uint32_t acked = 0; // the receiver holds every byte before it
    uint32_t crc = 0;   // of the file's bytes before crc_through
    uint32_t crc_through = 0;
    bool failed = false;
    InFlight flight[kWindowFrames];
    int count = 0;
    uint16_t seq = 0;
    FrameLength frames;
    uint32_t last_heard = 0;
    int rtt_high = 0;  // the longest recent wait for an acknowledgement
    Status status{};   // the receiver's last status
    bool status_at_speed = false;  // ... told at the transfer speed, not yet again at command speed
    // The unit in g_unit: its offset, raw and compressed length, and the
    // history it was compressed with; total 0: none.
    uint32_t unit_offset = 0;
    int unit_raw = 0;
    int unit_total = 0;
    uint32_t unit_base = 0;
    // Bytes before this that did not compress as a unit go in frames.
    uint32_t raw_until = 0;

    // Units go in pieces when compressing, except under Sync (one frame at
    // a time).
    bool units() const { return compress && method != kMethodSync; }

    void state(TransferState s) {
        if (progress != nullptr) progress->state(s);
    }
    uint32_t now() { return line.ticks(); }
    uint32_t since(uint32_t t) { return elapsed_ticks(t, now()); }
    // How long an acknowledgement may take before its frame is taken as
    // lost: twice the longest recent wait (which includes the time this side
    // spent sending the frames after it), at least the line's time for what
    // the cable may hold, at most half the silence limit.
    int rto() const {
        const int floor = line_ticks(4096 + 2 * kFrameOverhead + 64, divisor) + 4;
        const int ceiling = idle_ticks(divisor) / 2;
        const int wanted = rtt_high * 2 + 2;
        return wanted < floor ? floor : wanted > ceiling ? ceiling : wanted;
    }
};

// The CRC-32 of the source's first `length` bytes; false when unreadable.
bool source_crc(Sender& s, uint32_t length, uint32_t* crc) {
    uint32_t value = 0;
    for (uint32_t at = 0; at < length;) {
        const int want = length - at < kMaxFrame ? static_cast<int>(length - at) : kMaxFrame;
        if (s.source.read(at, g_encoded, want) != want) return false;
        value = crc32_update(value, g_encoded, want);
        at += static_cast<uint32_t>(want);
    }
    *crc = value;
    return true;
}

// ---- Command speed: the offer, the start, the status ----------------------

Status status_of(const Packet& p) {
    return Status{get32(p.header), get32(p.header + 4), p.header[8]};
}

// A packet of the kind wanted within limit ticks, others passed over:
// kReadPacket when it came, else what ended the wait (nothing, a fresh
// request, the end-of-data marker).
int await_kind(Sender& s, uint8_t wanted, int limit, Packet* p) {
    const uint32_t began = s.now();
    while (s.since(began) <= static_cast<uint32_t>(limit)) {
        const ReadOptions o{limit - static_cast<int>(s.since(began)), true, nullptr, 0, kRecordByteTicks};
        const int got = read_packet(s.line, o, p);
        if (got != kReadPacket || p->kind == wanted) return got;
    }
    return kReadNothing;
}

// Sends the record and awaits a packet of the kind wanted, the record going
// again every kAnswerTicks, for `tries` tries. False when none came.
bool ask(Sender& s, uint8_t kind, const uint8_t* header, uint8_t wanted, int tries, Packet* answer) {
    for (int i = 0; i < tries; ++i) {
        send_record(s.line, kind, header);
        const uint32_t sent = s.now();
        while (s.since(sent) <= static_cast<uint32_t>(kAnswerTicks)) {
            const int got = await_kind(s, wanted, kAnswerTicks - static_cast<int>(s.since(sent)), answer);
            if (got == kReadPacket) return true;
            if (got == kReadFreshRequest) return false;
            if (got == kReadNothing) break;
        }
    }
    return false;
}

// Back at command speed. A receiver that told its status at the transfer
// speed tells it again once it hears at command speed; until then (a line
// that cannot tell when the other end read its bytes waits a margin before
// it changes speed) a record sent to it would be lost. True when the status
// came again.
bool back_at_command_speed(Sender& s) {
    s.line.command_speed();
    if (!s.status_at_speed) return false;
    s.status_at_speed = false;
    Packet p;
    if (await_kind(s, kStatus, kBackTicks, &p) != kReadPacket) return false;
    s.status = status_of(p);
    return true;
}

void send_finish(Sender& s, uint8_t verdict) {
    back_at_command_speed(s);
    send_record(s.line, kFinish, &verdict);
}

int16_t agreed_divisor(Sender& s, uint16_t theirs) {
    const auto divisor = static_cast<int16_t>(theirs);
    const int16_t slowest = kTransferSpeeds[kTransferSpeedCount - 1].divisor;
    const int16_t own = transfer_divisor_allowed(s.settings.divisor) ? s.settings.divisor : slowest;
    if (!transfer_divisor_allowed(divisor)) return slowest;
    return own > divisor ? own : divisor;
}

int16_t agreed_method(Sender& s, uint16_t theirs) {
    if (s.settings.method == kMethodSync || static_cast<int16_t>(theirs) != kMethodNoSync) return kMethodSync;
    return kMethodNoSync;
}

// The offer and its answer: the agreement, and where the data start.
int open_stream(Sender& s, uint32_t* start) {
    uint8_t offer[13];
    put16(offer, static_cast<uint16_t>(s.settings.divisor));
    put16(offer + 2, static_cast<uint16_t>(s.settings.method));
    put32(offer + 4, s.source.size);
    put16(offer + 8, s.source.time_word);
    put16(offer + 10, s.source.date_word);
    offer[12] = s.settings.codec != nullptr ? 1 : 0;
    Packet answer;
    if (!ask(s, kOffer, offer, kAnswer, kOfferTries, &answer)) {
        if (!s.line.fresh_request_pending()) s.line.note_silence();
        return kCheckedSilent;
    }
    s.divisor = static_cast<uint16_t>(agreed_divisor(s, get16(answer.header)));
    s.method = agreed_method(s, get16(answer.header + 2));
    s.compress = s.settings.codec != nullptr && (answer.header[4] & 1) != 0;
    const uint32_t kept = get32(answer.header + 5);
    uint32_t crc = 0;
    *start = 0;
    if (kept > 0 && kept <= s.source.size && source_crc(s, kept, &crc) && crc == get32(answer.header + 9)) {
        *start = kept;
        s.crc = crc;
        s.crc_through = kept;
    }
    return kCheckedDone;
}

// A round's start at command speed and the receiver's ready at the
// transfer speed. False when the receiver never became ready.
bool start_round(Sender& s, uint32_t start) {
    ++s.round;
    if (s.round == 1 || start == 0) s.base = start;
    if (start == 0) {
        s.crc = 0;
        s.crc_through = 0;
    }
    s.next = start;
    s.acked = start;
    s.count = 0;
    s.raw_until = 0;
    uint8_t header[10];
    header[0] = s.round;
    put32(header + 1, start);
    put16(header + 5, s.divisor);
    put16(header + 7, static_cast<uint16_t>(s.method));
    header[9] = s.compress ? 1 : 0;
    const int window = idle_ticks(s.divisor) + line_ticks(4096, s.divisor) + 90;
    const uint32_t began = s.now();
    while (s.since(began) <= static_cast<uint32_t>(window)) {
        s.line.command_speed();
        send_record(s.line, kStart, header);
        s.line.transfer_speed(s.divisor);
        const uint32_t sent = s.now();
        Packet p;
        while (s.since(sent) <= static_cast<uint32_t>(kReadyTicks)) {
            const ReadOptions o{kReadyTicks - static_cast<int>(s.since(sent)), false, nullptr, 0, kRecordByteTicks};
            if (read_packet(s.line, o, &p) != kReadPacket) break;
            // A receiver that could not take its kept part up starts at 0.
            const uint32_t at = get32(p.header + 1);
            if (p.kind == kReady && p.header[0] == s.round && (at == start || at == 0)) {
                if (at != start) {
                    s.base = s.next = s.acked = 0;
                    s.crc = 0;
                    s.crc_through = 0;
                }
                s.last_heard = s.now();
                return true;
            }
        }
        if (s.line.fresh_request_pending()) break;
    }
    s.line.command_speed();
    return false;
}

// Back at command speed: the receiver's status, asked for until it comes
// or the receiver has had every chance to come back from the transfer speed.
bool query_status(Sender& s) {
    s.state(TransferState::kWaitingForRemote);
    const bool heard_at_speed = s.status_at_speed;
    if (back_at_command_speed(s)) return true;
    // A receiver that stopped for good (it could store no more, or its
    // program is ending) said so at the transfer speed, checked: that is its
    // word, even when it is not there to say it again.
    if (heard_at_speed && s.status.state == kHeldFailed) return true;
    const int window = idle_ticks(s.divisor) + line_ticks(4096, s.divisor) + 90;
    const int tries = window / (kAnswerTicks + 1) + 1;
    Packet p;
    for (int asked = 1; !ask(s, kQuery, &s.round, kStatus, 1, &p); ++asked) {
        if (s.line.fresh_request_pending()) return false;
        if (asked < tries || (s.settings.untimed && !s.line.cancel_asked())) continue;
        s.line.note_silence();
        return false;
    }
    s.status = status_of(p);
    return true;
}

// ---- The transfer speed: frames and acknowledgements ----------------------

void take_ack(Sender& s, const Packet& p) {
    const uint16_t seq = get16(p.header);
    const uint32_t held = get32(p.header + 2);
    const bool damaged = (p.header[6] & 1) != 0;
    s.last_heard = s.now();
    if (held > s.acked && held <= s.crc_through) s.acked = held;
    int kept = 0;
    uint32_t unit_cut = UINT32_MAX;  // a unit partly held: its rest goes again in frames
    for (int i = 0; i < s.count; ++i) {
        InFlight f = s.flight[i];
        if (f.offset + static_cast<uint32_t>(f.length) <= s.acked) continue;
        if (f.offset < s.acked && f.total > 0) {
            if (unit_cut == f.offset) continue;
            unit_cut = f.offset;
            f.total = f.at = f.piece = 0;
        }
        if (f.offset < s.acked) {  // partly held already: only the rest goes again
            f.length -= static_cast<int>(s.acked - f.offset);
            f.offset = s.acked;
            f.lost = true;
            f.fresh = false;
        }
        if (f.fresh) {
            s.flight[kept++] = f;
            continue;
        }
        if (f.seq == seq) {
            if (!f.resent && !f.lost) {
                const int waited = static_cast<int>(s.since(f.sent_at));
                s.rtt_high = waited > s.rtt_high ? waited : s.rtt_high - s.rtt_high / 8;
            }
            if (!damaged) continue;  // kept past a gap
            if (!f.lost) s.frames.lost();
            f.lost = true;
        } else if (!f.lost && sent_before(f.seq, seq)) {
            f.lost = true;  // frames are answered in order: this one never arrived
            s.frames.lost();
        }
        s.flight[kept++] = f;
    }
    s.count = kept;
    if (s.progress != nullptr) s.progress->total(s.acked);
}

// Reads what the receiver sent, for at most limit_ticks; false when it was
// a status (the receiver stopped taking frames) or a cancel.
bool take_answers(Sender& s, int limit_ticks) {
    Packet p;
    const ReadOptions o{limit_ticks, false, nullptr, 0, kRecordByteTicks};
    while (read_packet(s.line, o, &p) == kReadPacket) {
        if (p.kind == kAck) take_ack(s, p);
        if (p.kind == kStatus) {
            s.status = status_of(p);
            s.status_at_speed = true;
            s.last_heard = s.now();
            return false;
        }
        if (limit_ticks > 0) return true;
    }
    return true;
}

// Reads `length` raw bytes at offset into g_read behind the history that
// compression may refer to (its length in *prefix), and takes them into the
// file's CRC-32 the first time. False when the source could not be read.
bool read_raw(Sender& s, uint32_t offset, int length, uint32_t* prefix) {
    *prefix = s.compress ? (offset - s.base < kHistory ? offset - s.base : kHistory) : 0;
    const int want = static_cast<int>(*prefix) + length;
    if (s.source.read(offset - *prefix, g_read, want) != want) return false;
    const uint8_t* raw = g_read + *prefix;
    const uint32_t end = offset + static_cast<uint32_t>(length);
    if (offset <= s.crc_through && end > s.crc_through) {
        s.crc = crc32_update(s.crc, raw + (s.crc_through - offset), static_cast<int>(end - s.crc_through));
        s.crc_through = end;
    }
    return true;
}

// The unit of `length` raw bytes at offset, compressed into g_unit: its
// compressed length, 0 when it does not compress, -1 when the source could
// not be read.
int compress_unit(Sender& s, uint32_t offset, int length) {
    if (s.unit_total > 0 && s.unit_offset == offset && s.unit_raw == length && s.unit_base == s.base) {
        return s.unit_total;
    }
    uint32_t prefix = 0;
    if (!read_raw(s, offset, length, &prefix)) return -1;
    s.unit_total = 0;
    const int packed = s.settings.codec->compress(g_read, static_cast<int>(prefix), g_read + prefix, length, g_unit,
                                                  length - 1);
    if (packed <= 0 || packed >= length) return 0;
    s.unit_offset = offset;
    s.unit_raw = length;
    s.unit_base = s.base;
    s.unit_total = packed;
    return packed;
}

// Sends a piece of its unit. False when the source could not be read, or
// the unit no longer compressed to what its first pieces carried.
bool send_piece_of(Sender& s, InFlight& f) {
    if (compress_unit(s, f.offset, f.length) != f.total) return false;
    f.seq = s.seq++;
    uint8_t header[kPieceHeader];
    put16(header, f.seq);
    put32(header + 2, f.offset);
    put16(header + 6, static_cast<uint16_t>(f.length));
    put16(header + 8, static_cast<uint16_t>(f.total));
    put16(header + 10, static_cast<uint16_t>(f.at));
    put16(header + 12, static_cast<uint16_t>(f.piece));
    header[14] = 1;
    send_piece(s.line, header, g_unit + f.at, f.piece);
    s.frames.sent(f.piece, f.piece + kPieceOverhead);
    f.sent_at = s.now();
    return true;
}

// Reads the frame's bytes (and the history before it), encodes it and
// sends it. False when the source could not be read.
bool send_one(Sender& s, InFlight& f) {
    if (f.total > 0) return send_piece_of(s, f);
    uint32_t prefix = 0;
    if (!read_raw(s, f.offset, f.length, &prefix)) return false;
    const uint8_t* raw = g_read + prefix;
    const uint8_t* payload = raw;
    int length = f.length;
    uint8_t flags = 0;
    if (s.compress) {
        const int packed = s.settings.codec->compress(g_read, static_cast<int>(prefix), raw, f.length, g_encoded,
                                                   f.length - 1);
        if (packed > 0 && packed < f.length) {
            payload = g_encoded;
            length = packed;
            flags = 1;
        }
    }
    f.seq = s.seq++;
    uint8_t header[kFrameHeader];
    put16(header, f.seq);
    put32(header + 2, f.offset);
    put16(header + 6, static_cast<uint16_t>(f.length));
    put16(header + 8, static_cast<uint16_t>(length));
    header[10] = flags;
    send_frame(s.line, header, payload, length);
    s.frames.sent(f.length, length + kFrameOverhead);
    f.sent_at = s.now();
    return true;
}

bool goes_before(const InFlight& a, const InFlight& b) {
    return a.offset < b.offset || (a.offset == b.offset && a.at < b.at);
}

// Whether a lost frame or piece of `length` goes again cut to `best`: only
// when it is well longer, so no cut leaves a tail that is mostly overhead.
bool cut_again(int length, int best) {
    return length > best + best / 2;
}

// The rest of a cut frame or piece, in flight right behind it.
void put_behind(Sender& s, int first, const InFlight& rest) {
    for (int i = s.count; i > first + 1; --i) s.flight[i] = s.flight[i - 1];
    s.flight[first + 1] = rest;
    ++s.count;
}

// The first frame or piece to go: one found lost, cut to the length the
// line allows now when it is well longer (the rest stays lost, behind it),
// or one never sent; -1 when none is.
int next_to_send(Sender& s) {
    int first = -1;
    for (int i = 0; i < s.count; ++i) {
        const InFlight& f = s.flight[i];
        if ((f.lost || f.fresh) && (first < 0 || goes_before(f, s.flight[first]))) first = i;
    }
    if (first < 0 || !s.flight[first].lost) return first;
    if (s.flight[first].total > 0) {
        const int each = s.frames.length() - kPieceOverhead;
        if (cut_again(s.flight[first].piece, each) && s.count < kWindowFrames) {
            InFlight rest = s.flight[first];
            rest.at += each;
            rest.piece -= each;
            s.flight[first].piece = each;
            put_behind(s, first, rest);
        }
        return first;
    }
    const int length = s.frames.raw_length();
    if (cut_again(s.flight[first].length, length) && s.count < kWindowFrames) {
        InFlight rest = s.flight[first];
        rest.offset += static_cast<uint32_t>(length);
        rest.length -= length;
        s.flight[first].length = length;
        put_behind(s, first, rest);
    }
    return first;
}

bool room_for_new(Sender& s, int length, int frames) {
    if (s.count + frames > (s.method == kMethodSync ? 1 : kWindowFrames)) return false;
    return s.next + static_cast<uint32_t>(length) - s.acked <= kWindowBytes;
}

void add_fresh(Sender& s, const InFlight& f) {
    s.flight[s.count] = f;
    s.flight[s.count].fresh = true;
    ++s.count;
}

// Takes the next raw bytes up to go: a unit that compresses and is longer
// than the line's frames in pieces, one that fits in one frame, and bytes
// that do not compress (or a stream without units) in frames of the line's
// length. 1 when something was taken, 0 when there is no room or nothing
// left, -1 when the source could not be read.
int take_new(Sender& s) {
    const uint32_t size = s.source.size;
    if (s.next >= size) return 0;
    const int left = size - s.next < kMaxFrame ? static_cast<int>(size - s.next) : kMaxFrame;
    const int line = s.frames.length();
    if (s.units() && s.next >= s.raw_until) {
        if (!room_for_new(s, left, 1)) return 0;
        const int total = compress_unit(s, s.next, left);
        if (total < 0) return -1;
        const int each = line - kPieceOverhead;
        const int pieces = (total + each - 1) / each;
        if (total > 0 && total + kFrameOverhead > line && pieces <= kWindowFrames / 2) {
            if (!room_for_new(s, left, pieces)) return 0;
            for (int at = 0; at < total; at += each) {
                add_fresh(s, InFlight{0, s.next, left, 0, false, false, true, total, at,
                                      total - at < each ? total - at : each});
            }
            s.next += static_cast<uint32_t>(left);
            return 1;
        }
        if (total > 0 && total + kFrameOverhead <= line) {
            add_fresh(s, InFlight{0, s.next, left, 0, false, false});
            s.next += static_cast<uint32_t>(left);
            return 1;
        }
        // It does not compress, or the line's frames are too short for
        // its pieces: frames.
        s.raw_until = s.next + static_cast<uint32_t>(left);
    }
    int wanted = s.units() ? line : s.frames.raw_length();
    if (wanted > left) wanted = left;
    if (!room_for_new(s, wanted, 1)) return 0;
    add_fresh(s, InFlight{0, s.next, wanted, 0, false, false});
    s.next += static_cast<uint32_t>(wanted);
    return 1;
}

void mark_overdue(Sender& s) {
    for (int i = 0; i < s.count; ++i) {
        InFlight& f = s.flight[i];
        if (!f.lost && !f.fresh && s.since(f.sent_at) > static_cast<uint32_t>(s.rto())) {
            f.lost = true;
            s.frames.lost();
        }
    }
}

// Streams the round's frames until the receiver holds them all.
Phase stream_frames(Sender& s) {
    const uint32_t size = s.source.size;
    for (;;) {
        if (s.line.cancel_asked()) return Phase::kCancelled;
        if (!take_answers(s, 0)) return Phase::kStatus;
        if (s.acked >= size && s.count == 0) return Phase::kAllAcknowledged;
        if (s.since(s.last_heard) > static_cast<uint32_t>(idle_ticks(s.divisor))) return Phase::kSilence;
        int pick = next_to_send(s);
        if (pick < 0) {
            const int taken = take_new(s);
            if (taken < 0) return Phase::kFailed;
            if (taken > 0) pick = next_to_send(s);
        }
        if (pick >= 0) {
            InFlight& f = s.flight[pick];
            s.state(f.fresh ? TransferState::kSending : TransferState::kSendingAgain);
            f.resent = f.resent || !f.fresh;
            f.lost = false;
            f.fresh = false;
            if (!send_one(s, f)) return Phase::kFailed;
            continue;
        }
        // Nothing is lost and nothing may go: a receiver that has every
        // frame yet holds less than the file is asked for its status.
        if (s.count == 0) return Phase::kSilence;
        if (!take_answers(s, 1)) return Phase::kStatus;
        mark_overdue(s);
    }
}

// The end at the transfer speed: the receiver's status on the whole file.
// Every frame is answered by then, so the status follows the end at once;
// when it does not come, either the end or the status was lost. A receiver
// that answered has gone back to command speed, where it is asked; one
// that did not is still at the transfer speed, where the end goes again.
bool end_answered(Sender& s) {
    uint8_t header[8];
    put32(header, s.source.size);
    put32(header + 4, s.crc);
    s.state(TransferState::kWaitingForRemote);
    const int limit = line_ticks(2 * (3 + kMaxHeader + 4), s.divisor) + 3;
    for (int i = 0; i < kEndTries; ++i) {
        if (i > 0) s.line.transfer_speed(s.divisor);
        send_record(s.line, kEnd, header);
        const uint32_t sent = s.now();
        while (s.since(sent) <= static_cast<uint32_t>(limit)) {
            if (!take_answers(s, limit - static_cast<int>(s.since(sent)))) return true;
        }
        s.line.command_speed();
        Packet p;
        if (ask(s, kQuery, &s.round, kStatus, 1, &p)) {
            s.status = status_of(p);
            s.status_at_speed = false;
            return true;
        }
    }
    return false;
}

// The operator here cancelled: the receiver is told at the transfer speed
// (it answers with its cancelled status and goes back to command speed);
// when that answer does not come, its status is asked for at command speed,
// where the finish then tells it.
void cancel_stream(Sender& s) {
    const uint8_t reason = 0;
    for (int i = 0; i < kEndTries; ++i) {
        send_record(s.line, kCancel, &reason);
        const uint32_t sent = s.now();
        while (s.since(sent) <= static_cast<uint32_t>(s.rto())) {
            if (!take_answers(s, s.rto() - static_cast<int>(s.since(sent))) && s.status.state == kHeldCancelled) {
                send_finish(s, kVerdictCancelled);
                return;
            }
        }
    }
    query_status(s);
    send_finish(s, kVerdictCancelled);
}

bool status_complete(const Sender& s) {
    return s.status.state == kHeldComplete && s.status.held == s.source.size && s.status.crc == s.crc &&
           s.crc_through == s.source.size;
}

}  // namespace

int checked_send(CheckedLine& line, CheckedSource& source, const CheckedSettings& settings,
                 CheckedProgress* progress) {
    Sender s(line, source, settings, progress);
    uint32_t start = 0;
    const int opened = open_stream(s, &start);
    if (opened != kCheckedDone) return opened;
    if (line.cancel_asked()) {
        send_finish(s, kVerdictCancelled);
        return kCheckedCancelled;
    }
    uint32_t best = start;
    int rounds_without_progress = 0;
    for (;;) {
        if (!start_round(s, start)) {
            if (!s.line.fresh_request_pending()) s.line.note_silence();
            return kCheckedSilent;
        }
        Phase phase = stream_frames(s);
        if (phase == Phase::kCancelled) {
            cancel_stream(s);
            return kCheckedCancelled;
        }
        if (phase == Phase::kAllAcknowledged && end_answered(s) && status_complete(s)) {
            send_finish(s, kVerdictDone);
            return kCheckedDone;
        }
        if (phase == Phase::kFailed) s.failed = true;
        if (!query_status(s)) return s.line.cancel_asked() ? kCheckedCancelled : kCheckedSilent;
        if (s.line.cancel_asked()) {
            send_finish(s, kVerdictCancelled);
            return kCheckedCancelled;
        }
        if (status_complete(s)) {
            send_finish(s, kVerdictDone);
            return kCheckedDone;
        }
        const bool unusable = s.status.state != kHeldIncomplete || s.status.held > s.source.size;
        if (s.status.held > best) {
            best = s.status.held;
            rounds_without_progress = 0;
        } else {
            ++rounds_without_progress;
        }
        if (s.failed || unusable || rounds_without_progress >= kRoundsWithoutProgress) {
            send_finish(s, s.status.state == kHeldCancelled ? kVerdictCancelled : kVerdictGivenUp);
            return s.status.state == kHeldCancelled ? kCheckedCancelled : kCheckedGivenUp;
        }
        // The receiver's bytes are checked against the file before the
        // stream goes on behind them.
        uint32_t crc = 0;
        start = 0;
        if (s.status.held > 0 && s.status.held <= s.crc_through && source_crc(s, s.status.held, &crc) &&
            crc == s.status.crc) {
            start = s.status.held;
        }
    }
}
