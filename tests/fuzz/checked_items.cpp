#include "fuzz/checked_items.h"

#include <algorithm>

#include "fuzz/fuzz_feed.h"
#include "link/checked_wire.h"
#include "link/crc32.h"
#include "link/link_settings.h"

namespace fuzz {
namespace {

using namespace checked;

// Polls take time too: a tick passes every so many that find nothing,
// and a stream that polls a second away without waiting spins.
constexpr uint64_t kPollsATick = 1000;
constexpr uint32_t kMostSpunTicks = 18;
// Nor sends this much from one input of a few KiB.
constexpr uint64_t kMostSent = 64u << 20;

// Collects what the stream's own packet writers make.
class Collector : public CheckedLine {
public:
    explicit Collector(std::vector<TimedByte>& out) : out_(out) {}
    void send(const uint8_t* data, int length) override {
        for (int i = 0; i < length; ++i) out_.push_back({data[i], 0});
    }
    int receive_within(int) override { return -1; }
    void transfer_speed(uint16_t) override {}
    void command_speed() override {}
    uint32_t ticks() override { return 0; }

private:
    std::vector<TimedByte>& out_;
};

}  // namespace

std::vector<TimedByte> checked_items(const uint8_t* data, size_t size) {
    std::vector<TimedByte> bytes;
    Collector collect(bytes);
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    uint32_t pause = 0;
    while (at < size) {
        const uint8_t op = next();
        const size_t before = bytes.size();
        if (op == 'P' || op == 'D') {
            const uint8_t kind = next();
            const int n = header_length(kind);
            if (n < 0) continue;
            uint8_t header[kMaxHeader] = {};
            for (int i = 0; i < n; ++i) header[i] = next();
            if (kind == kFrame || kind == kPiece) {
                std::vector<uint8_t> payload(static_cast<size_t>(payload_length(kind, header)));
                for (uint8_t& b : payload) b = next();
                if (kind == kFrame) send_frame(collect, header, payload.data(), static_cast<int>(payload.size()));
                else send_piece(collect, header, payload.data(), static_cast<int>(payload.size()));
            } else {
                send_record(collect, kind, header);
            }
            if (op == 'D') bytes.back().byte ^= 0x01;
        } else if (op == 'B') {
            for (int n = next(); n > 0 && at < size; --n) bytes.push_back({next(), 0});
        } else if (op == 'W') {
            pause += next();
            continue;
        } else {
            bytes.push_back({op, 0});
        }
        if (bytes.size() > before) {
            bytes[before].pause_ticks = pause;
            pause = 0;
        }
    }
    return bytes;
}

bool holds_packet(const std::vector<TimedByte>& bytes, uint8_t kind,
                  const std::function<bool(const uint8_t* header)>& matches) {
    const int n = header_length(kind);
    for (size_t i = 0; n >= 0 && i + 3 + static_cast<size_t>(n) + 4 <= bytes.size(); ++i) {
        if (bytes[i].byte != kSyncFirst || bytes[i + 1].byte != kSyncSecond || bytes[i + 2].byte != kind) continue;
        uint8_t packet[1 + kMaxHeader + 4];
        for (int j = 0; j < 1 + n + 4; ++j) packet[j] = bytes[i + 2 + static_cast<size_t>(j)].byte;
        if (crc32_update(0, packet, 1 + n) == get32(packet + 1 + n) && matches(packet + 1)) return true;
    }
    return false;
}

ItemLine::ItemLine(std::vector<TimedByte> bytes, uint32_t wedged_after_ticks, const uint8_t* input, size_t input_size)
    : bytes_(std::move(bytes)), wedged_after_(wedged_after_ticks), input_(input), input_size_(input_size) {}

void ItemLine::send(const uint8_t*, int length) {
    if (length <= 0) fail("the stream sent nothing", input_, input_size_);
    sent_ += static_cast<uint64_t>(length);
    if (sent_ > kMostSent) fail("the stream never stops sending", input_, input_size_);
}

int ItemLine::receive_within(int limit_ticks) {
    const uint32_t limit = limit_ticks < 0 ? 0 : static_cast<uint32_t>(limit_ticks);
    if (limit > 0) idle_polls_ = spun_ticks_ = 0;
    if (next_ < bytes_.size()) {
        TimedByte& t = bytes_[next_];
        const uint32_t waited = std::min(t.pause_ticks, limit);
        now_ += waited;
        t.pause_ticks -= waited;
        if (t.pause_ticks > 0) return nothing_within(limit);
        if (++next_ == bytes_.size()) silent_since_ = now_;
        idle_polls_ = spun_ticks_ = 0;
        return t.byte;
    }
    now_ += limit;
    nothing_within(limit);
    if (now_ - silent_since_ > wedged_after_) fail("the stream did not come back", input_, input_size_);
    return -1;
}

int ItemLine::nothing_within(uint32_t limit) {
    if (limit > 0 || ++idle_polls_ % kPollsATick != 0) return -1;
    ++now_;
    if (next_ < bytes_.size() && bytes_[next_].pause_ticks > 0) --bytes_[next_].pause_ticks;
    if (++spun_ticks_ > kMostSpunTicks) fail("the stream spins without waiting", input_, input_size_);
    return -1;
}

void ItemLine::transfer_speed(uint16_t divisor) {
    if (!transfer_divisor_allowed(static_cast<int16_t>(divisor))) fail("the stream took a speed that is none", input_, input_size_);
    fast_ = true;
}

}  // namespace fuzz
