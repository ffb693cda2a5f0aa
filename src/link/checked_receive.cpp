// The receiving side of the checked stream: the answer to the offer, each
// round's ready, the frames taken in order (those past a gap held until it
// is filled), and the status the sender asks for at command speed.
#include <cstring>

#include "link/block_codec.h"
#include "link/checked_stream.h"
#include "link/checked_wire.h"
#include "link/crc32.h"
#include "link/elapsed_ticks.h"
#include "link/link_settings.h"

namespace {

using namespace checked;

// A frame that arrived past a gap, its payload in the ring at its offset.
struct Slot {
    uint32_t offset;
    int raw;
    int length;
    uint8_t flags;
    bool used;
};

// The raw bytes before `held` (for the compressed frames' history), with
// room behind them for the next frame.
uint8_t g_history[kHistory + kMaxFrame];
uint8_t g_payload[kMaxFrame];
uint8_t g_ring[kWindowBytes];
Slot g_slots[kWindowFrames];

enum class Phase { kIdle, kComplete, kFailed, kCancelled };

struct Receiver {
    Receiver(CheckedLine& l, CheckedSink& sk, const CheckedSettings& st, CheckedProgress* p, CheckedReceived& g)
        : line(l), sink(sk), settings(st), progress(p), got(g) {}

    CheckedLine& line;
    CheckedSink& sink;
    CheckedSettings settings;
    CheckedProgress* progress;
    CheckedReceived& got;

    bool can_expand = false;
    uint16_t divisor = 6;
    bool compressed = false;  // the round allows compressed frames
    int rounds = 0;
    uint32_t base = 0;
    uint32_t held = 0;
    uint32_t crc = 0;
    int history = 0;  // bytes of g_history in use
    uint8_t state = kHeldIncomplete;
    uint32_t kept_length = 0;
    uint32_t kept_crc = 0;
    bool kept = false;
    uint8_t answer[13] = {};
    uint8_t verdict = 0xFF;  // the sender's finish, once it came
    uint8_t round = 0;       // the round of the start taken up last
    bool told = false;       // a status went in this round

    void report(TransferState s) {
        if (progress != nullptr) progress->state(s);
    }
};

void send_status(Receiver& r) {
    uint8_t header[9];
    put32(header, r.held);
    put32(header + 4, r.crc);
    header[8] = r.state;
    send_record(r.line, kStatus, header);
    r.told = true;
}

// The round's ready, at the transfer speed: where the data are to begin.
void send_ready(Receiver& r) {
    uint8_t ready[5];
    ready[0] = r.round;
    put32(ready + 1, r.held);
    send_record(r.line, kReady, ready);
}

void send_ack(Receiver& r, uint16_t seq, bool damaged) {
    uint8_t header[7];
    put16(header, seq);
    put32(header + 2, r.held);
    header[6] = damaged ? 1 : 0;
    send_record(r.line, kAck, header);
}

void clear_slots() {
    for (Slot& slot : g_slots) slot.used = false;
}

// Decodes one frame whose offset is `held` into the history's tail and
// writes it out. False when it does not decode to its raw length; a write
// that fails leaves the stream failed.
bool take_in_order(Receiver& r, const uint8_t* payload, int raw, int length, uint8_t flags) {
    if (r.history + raw > static_cast<int>(sizeof g_history)) {
        const int keep = r.history < kHistory ? r.history : kHistory;
        std::memmove(g_history, g_history + r.history - keep, static_cast<size_t>(keep));
        r.history = keep;
    }
    uint8_t* out = g_history + r.history;
    if (flags & 1) {
        const uint32_t since_base = r.held - r.base;
        const int prefix = since_base < kHistory ? static_cast<int>(since_base) : kHistory;
        if (!r.compressed || r.settings.codec == nullptr || prefix > r.history) return false;
        if (r.settings.codec->expand(out - prefix, prefix, payload, length, out, raw) != raw) return false;
    } else {
        if (length != raw) return false;
        std::memcpy(out, payload, static_cast<size_t>(raw));
    }
    if (r.sink.write(r.held, out, raw) < 0) {
        r.state = kHeldFailed;
        return true;
    }
    r.crc = crc32_update(r.crc, out, raw);
    r.held += static_cast<uint32_t>(raw);
    r.history += raw;
    return true;
}

void ring_copy_in(uint32_t offset, const uint8_t* data, int length) {
    for (int i = 0; i < length; ++i) g_ring[(offset + static_cast<uint32_t>(i)) % kWindowBytes] = data[i];
}

void ring_copy_out(uint32_t offset, uint8_t* data, int length) {
    for (int i = 0; i < length; ++i) data[i] = g_ring[(offset + static_cast<uint32_t>(i)) % kWindowBytes];
}

// Frames kept past the gap that the last frame filled, in order.
void drain_slots(Receiver& r) {
    for (bool took = true; took && r.state == kHeldIncomplete;) {
        took = false;
        for (Slot& slot : g_slots) {
            if (!slot.used || slot.offset != r.held) continue;
            slot.used = false;
            ring_copy_out(slot.offset, g_payload, slot.length);
            took = take_in_order(r, g_payload, slot.raw, slot.length, slot.flags);
            break;
        }
    }
    for (Slot& slot : g_slots) {
        if (slot.used && slot.offset < r.held) slot.used = false;
    }
}

// A frame past the gap: kept when it fits the window and overlaps nothing
// kept already.
bool keep_past_gap(const Packet& p, uint32_t held) {
    const uint32_t offset = get32(p.header + 2);
    const int raw = get16(p.header + 6);
    const uint32_t end = offset + static_cast<uint32_t>(raw);
    if (end - held > kWindowBytes) return false;
    Slot* free_slot = nullptr;
    for (Slot& slot : g_slots) {
        if (!slot.used) {
            if (free_slot == nullptr) free_slot = &slot;
            continue;
        }
        if (offset < slot.offset + static_cast<uint32_t>(slot.raw) && slot.offset < end) return false;
    }
    if (free_slot == nullptr) return false;
    *free_slot = Slot{offset, raw, p.payload_length, p.header[10], true};
    ring_copy_in(offset, g_payload, p.payload_length);
    return true;
}

void take_frame(Receiver& r, const Packet& p) {
    const uint16_t seq = get16(p.header);
    const uint32_t offset = get32(p.header + 2);
    const int raw = get16(p.header + 6);
    const bool inside = offset <= r.got.size && static_cast<uint32_t>(raw) <= r.got.size - offset;
    if (!p.payload_ok || !inside) {
        r.report(TransferState::kReceivedDamaged);
        send_ack(r, seq, true);
        return;
    }
    const uint32_t end = offset + static_cast<uint32_t>(raw);
    bool good = true;
    if (end <= r.held) {
        good = true;  // a frame sent again whose acknowledgement was lost
    } else if (offset == r.held) {
        good = take_in_order(r, g_payload, raw, p.payload_length, p.header[10]);
        if (good) drain_slots(r);
    } else if (offset > r.held) {
        good = keep_past_gap(p, r.held);
    } else {
        good = false;  // partly held: the sender sends the rest again
    }
    if (r.state != kHeldIncomplete) return;
    r.report(good ? TransferState::kReceiving : TransferState::kReceivedDamaged);
    if (r.progress != nullptr) r.progress->total(r.held);
    send_ack(r, seq, !good);
}

// The end: the whole file's length and CRC-32 against what is held.
Phase take_end(Receiver& r, const Packet& p) {
    const uint32_t total = get32(p.header);
    const uint32_t crc = get32(p.header + 4);
    if (r.held == total && total == r.got.size) {
        r.state = crc == r.crc ? kHeldComplete : kHeldFailed;
        send_status(r);
        return r.state == kHeldComplete ? Phase::kComplete : Phase::kFailed;
    }
    send_status(r);  // incomplete: the sender asks again at command speed
    return Phase::kIdle;
}

// The round at the transfer speed, until the end, a failure or a silence.
Phase take_frames(Receiver& r) {
    // The sender changes speed only once its start has left the line, and
    // a line that cannot tell when the other end read it waits a margin
    // more: a ready sent the moment the start came may reach it still at
    // command speed. The ready is said again every kReadyAgainTicks until
    // the sender is heard.
    const uint32_t ready_sent = r.line.ticks();
    bool heard = false;
    int limit = kReadyAgainTicks;
    Packet p;
    for (;;) {
        // Cancelled here (or before this round): the sender is told.
        if (r.state == kHeldCancelled || (r.state == kHeldIncomplete && r.line.cancel_asked())) {
            r.state = kHeldCancelled;
            send_status(r);
            return Phase::kCancelled;
        }
        // Ending here: the sender is told, as after a write that failed.
        if (r.state == kHeldIncomplete && r.line.ending()) {
            r.state = kHeldFailed;
            send_status(r);
            return Phase::kFailed;
        }
        const ReadOptions o{limit, false, g_payload, kMaxFrame, idle_ticks(r.divisor)};
        if (read_packet(r.line, o, &p) != kReadPacket) {
            if (r.state == kHeldIncomplete && r.line.ending()) continue;
            if (heard || elapsed_ticks(ready_sent, r.line.ticks()) >= static_cast<uint32_t>(kFirstFrameTicks)) {
                return Phase::kIdle;
            }
            send_ready(r);
            continue;
        }
        heard = true;
        limit = idle_ticks(r.divisor);
        if (p.kind == kCancel) {  // cancelled on the sending machine
            r.state = kHeldCancelled;
            send_status(r);
            return Phase::kCancelled;
        }
        if (p.kind == kFrame) take_frame(r, p);
        if (p.kind == kEnd) {
            const Phase end = take_end(r, p);
            if (end != Phase::kIdle) return end;
        }
        if (r.state == kHeldFailed) {
            send_status(r);
            return Phase::kFailed;
        }
    }
}

// A start the receiver can take up: a speed and method the settings
// offer, and data that begin at 0, where it holds, or where its kept part
// ends.
bool start_acceptable(const Receiver& r, const Packet& p) {
    const uint32_t start = get32(p.header + 1);
    const auto divisor = static_cast<int16_t>(get16(p.header + 5));
    const auto method = static_cast<int16_t>(get16(p.header + 7));
    if (!transfer_divisor_allowed(divisor) || !transfer_method_allowed(method)) return false;
    if ((p.header[9] & 1) && !r.can_expand) return false;
    if (start > r.got.size) return false;
    return start == 0 || start == r.held || (r.kept && r.rounds == 0 && start == r.kept_length);
}

void begin_round(Receiver& r, const Packet& p) {
    const uint32_t start = get32(p.header + 1);
    if (r.kept && r.rounds == 0) {
        if (start == r.kept_length && r.sink.take_up_kept_part(start) == 0) {
            r.held = start;
            r.crc = r.kept_crc;
        } else {
            r.sink.drop_kept_part();
        }
    }
    if (r.held != start) {  // starting over
        r.held = 0;
        r.crc = 0;
    }
    if (r.rounds == 0 || start == 0) {
        r.base = r.held;
        r.history = 0;
    }
    ++r.rounds;
    r.divisor = get16(p.header + 5);
    r.compressed = (p.header[9] & 1) != 0;
    clear_slots();
}

// After a start: the ready at the transfer speed, the frames, and back.
Phase run_round(Receiver& r, const Packet& start) {
    begin_round(r, start);
    r.line.transfer_speed(r.divisor);
    r.round = start.header[0];
    r.line.await_other_speed_change();
    send_ready(r);
    r.report(TransferState::kReceiving);
    r.told = false;
    const Phase phase = take_frames(r);
    r.line.command_speed();
    // A status told at the transfer speed is told again at command speed:
    // the sender awaits it before it speaks, since this side may have
    // changed speed only a margin after it.
    if (r.told) send_status(r);
    r.report(TransferState::kWaitingForRemote);
    return phase;
}

// At command speed: the sender's records answered until its finish, its
// end-of-data marker, or kLingerTicks without a word.
int serve_records(Receiver& r) {
    uint32_t last = r.line.ticks();
    Packet p;
    // A sender gives a file up after a few rounds without progress; one
    // that goes on and on is none.
    for (int records = 0; records < kMostRecords; ++records) {
        const uint32_t waited = elapsed_ticks(last, r.line.ticks());
        if (waited > static_cast<uint32_t>(kLingerTicks)) return kReadNothing;
        const ReadOptions o{kLingerTicks - static_cast<int>(waited), true, nullptr, 0, kRecordByteTicks};
        const int got = read_packet(r.line, o, &p);
        if (got == kReadNothing || got == kReadFreshRequest) return got;
        if (got == kReadMarker) {
            r.got.marker_seen = true;
            return got;
        }
        last = r.line.ticks();
        if (r.state == kHeldIncomplete && r.line.cancel_asked()) r.state = kHeldCancelled;
        if (p.kind == kOffer) send_record(r.line, kAnswer, r.answer);
        if (p.kind == kQuery) send_status(r);
        if (p.kind == kFinish) {
            r.verdict = p.header[0];
            return kReadPacket;
        }
        // A receiver cancelled here still takes a round up, to tell the
        // sender so at the speed it then listens at.
        const bool open = r.state == kHeldIncomplete || r.state == kHeldCancelled;
        if (p.kind == kStart && open && start_acceptable(r, p)) {
            const Phase phase = run_round(r, p);
            if (phase == Phase::kCancelled) r.state = kHeldCancelled;
            last = r.line.ticks();
        }
    }
    return kReadNothing;
}

// The offer, awaited first_wait_ticks, and this side's answer.
bool take_offer(Receiver& r, int first_wait_ticks) {
    Packet p;
    const uint32_t began = r.line.ticks();
    for (;;) {
        const uint32_t waited = elapsed_ticks(began, r.line.ticks());
        if (waited > static_cast<uint32_t>(first_wait_ticks)) return false;
        const ReadOptions o{first_wait_ticks - static_cast<int>(waited), true, nullptr, 0, kRecordByteTicks};
        const int got = read_packet(r.line, o, &p);
        if (got == kReadMarker) r.got.marker_seen = true;
        if (got != kReadPacket) return false;
        if (p.kind == kOffer) break;
    }
    r.got.offered = true;
    r.got.size = get32(p.header + 4);
    r.got.time_word = get16(p.header + 8);
    r.got.date_word = get16(p.header + 10);
    r.kept = r.sink.kept_part(r.got.size, r.got.time_word, r.got.date_word, &r.kept_length, &r.kept_crc);
    if (r.kept && (r.kept_length == 0 || r.kept_length > r.got.size)) {  // no part of this file
        r.sink.drop_kept_part();
        r.kept = false;
    }
    if (!r.kept) r.kept_length = r.kept_crc = 0;
    r.can_expand = r.settings.codec != nullptr;
    put16(r.answer, static_cast<uint16_t>(r.settings.divisor));
    put16(r.answer + 2, static_cast<uint16_t>(r.settings.method));
    r.answer[4] = r.can_expand ? 1 : 0;
    put32(r.answer + 5, r.kept_length);
    put32(r.answer + 9, r.kept_crc);
    send_record(r.line, kAnswer, r.answer);
    return true;
}

}  // namespace

int checked_receive(CheckedLine& line, CheckedSink& sink, const CheckedSettings& settings, int first_wait_ticks,
                    CheckedProgress* progress, CheckedReceived* received) {
    *received = CheckedReceived{};
    Receiver r(line, sink, settings, progress, *received);
    clear_slots();
    if (!take_offer(r, first_wait_ticks)) {
        if (!r.got.marker_seen && !line.fresh_request_pending()) line.note_silence();
        return r.got.marker_seen ? kCheckedGivenUp : kCheckedSilent;
    }
    const int ended = serve_records(r);
    r.got.held = r.held;
    if (r.kept && r.rounds == 0) sink.drop_kept_part();
    if (r.state == kHeldCancelled || r.verdict == kVerdictCancelled) return kCheckedCancelled;
    if (r.state == kHeldComplete && r.verdict != kVerdictGivenUp) return kCheckedDone;
    if (ended == kReadFreshRequest) return kCheckedSilent;
    if (ended == kReadNothing && r.verdict == 0xFF && r.state == kHeldIncomplete) {
        line.note_silence();
        return kCheckedSilent;
    }
    return kCheckedGivenUp;
}
