#include "support/checked_cable.h"

#include "link/crc32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <thread>

namespace test {

namespace {

constexpr uint64_t kTicksNumerator = 1193182;            // timer input, Hz
constexpr uint64_t kTicksDenominator = 65536ull * 1000000ull;
constexpr int64_t kHeldBytes = 4096;
// A held sender goes on once this many have left.
constexpr int64_t kRoomBytes = 512;
constexpr size_t kWakeBatch = 32;

}  // namespace

// ---- The ends ---------------------------------------------------------------

void CheckedCable::End::send(const uint8_t* data, int length) {
    std::unique_lock<std::mutex> lock(cable_.mutex_);
    for (int i = 0; i < length; ++i) cable_.send_byte(index_, data[i], lock);
}

int CheckedCable::End::receive_within(int limit_ticks) {
    return cable_.receive(index_, limit_ticks);
}

void CheckedCable::End::stall(int ticks) {
    cable_.stall(index_, ticks);
}

void CheckedCable::End::transfer_speed(uint16_t divisor) {
    cable_.set_speed(index_, divisor);
}

void CheckedCable::End::command_speed() {
    cable_.set_speed(index_, 6);
}

uint32_t CheckedCable::End::ticks() {
    std::unique_lock<std::mutex> lock(cable_.mutex_);
    return cable_.ticks();
}

bool CheckedCable::End::cancel_asked() {
    return cancel && cancel();
}

uint16_t CheckedCable::End::divisor() const {
    return cable_.current_divisor_[index_];
}

// ---- The cable --------------------------------------------------------------

CheckedCable::CheckedCable(double noise0, double noise1, uint64_t seed)
    : ends_{End(*this, 0), End(*this, 1)}, noise_{noise0, noise1}, random_(seed) {
    speeds_[0].push_back({0, 6});
    speeds_[1].push_back({0, 6});
}

uint32_t CheckedCable::ticks() const {
    return static_cast<uint32_t>(static_cast<uint64_t>(now_us_) * kTicksNumerator / kTicksDenominator);
}

int64_t CheckedCable::tick_start_us(uint32_t tick) {
    return static_cast<int64_t>((static_cast<uint64_t>(tick) * kTicksDenominator + kTicksNumerator - 1) /
                                kTicksNumerator);
}

int64_t CheckedCable::byte_us(uint16_t divisor) {
    return static_cast<int64_t>((10ull * divisor * 1000000ull + 115199ull) / 115200ull);
}

uint16_t CheckedCable::divisor_at(int end, int64_t us) const {
    uint16_t d = speeds_[end].front().divisor;
    for (const SpeedChange& c : speeds_[end]) {
        if (c.at_us <= us) d = c.divisor;
    }
    return d;
}

void CheckedCable::set_speed(int at, uint16_t divisor) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (current_divisor_[at] == divisor) return;
    current_divisor_[at] = divisor;
    const int64_t when = free_us_[at] > now_us_ ? free_us_[at] : now_us_;
    speeds_[at].push_back({when, divisor});
    if (speeds_[at].size() > 64) speeds_[at].erase(speeds_[at].begin(), speeds_[at].begin() + 32);
}

uint8_t CheckedCable::noise_mask(int from) {
    if (noise_[from] <= 0) return 0;
    if (next_flip_bit_[from] < 0) {
        std::geometric_distribution<int64_t> gap(noise_[from]);
        next_flip_bit_[from] = static_cast<int64_t>(bit_count_[from]) + gap(random_);
    }
    uint8_t mask = 0;
    while (next_flip_bit_[from] < static_cast<int64_t>(bit_count_[from] + 8)) {
        mask = static_cast<uint8_t>(mask | 1u << (next_flip_bit_[from] - static_cast<int64_t>(bit_count_[from])));
        std::geometric_distribution<int64_t> gap(noise_[from]);
        next_flip_bit_[from] += 1 + gap(random_);
    }
    bit_count_[from] += 8;
    return mask;
}

void CheckedCable::send_byte(int from, uint8_t byte, std::unique_lock<std::mutex>& lock) {
    const uint16_t divisor = current_divisor_[from];
    const int64_t each = byte_us(divisor);
    // Held while more than 4 KiB wait to leave.
    const int64_t held_until = free_us_[from] - kHeldBytes * each;
    const int64_t room_until = free_us_[from] - (kHeldBytes - kRoomBytes) * each;
    if (held_until > now_us_) wait(from, room_until, false, lock);
    uint8_t mask = noise_mask(from);
    if (flipper) mask = static_cast<uint8_t>(mask ^ flipper(from, sent_count_[from], byte));
    ++sent_count_[from];
    const int64_t start = free_us_[from] > now_us_ ? free_us_[from] : now_us_;
    free_us_[from] = start + each;
    incoming_[1 - from].push_back({start + each, static_cast<uint8_t>(byte ^ mask), byte, divisor});
}

int CheckedCable::receive(int at, int limit_ticks) {
    std::unique_lock<std::mutex> lock(mutex_);
    const int64_t deadline = limit_ticks <= 0 ? now_us_ : tick_start_us(ticks() + static_cast<uint32_t>(limit_ticks) + 1);
    for (;;) {
        std::deque<InFlight>& in = incoming_[at];
        if (!in.empty() && in.front().arrival_us <= now_us_) {
            const InFlight b = in.front();
            in.pop_front();
            const bool garbled = divisor_at(at, b.arrival_us) != b.divisor;
            const uint8_t arrived = garbled ? static_cast<uint8_t>(random_() & 0xFF) : b.byte;
            if (keep_crossed) crossed_.push_back({b.arrival_us, 1 - at, b.sent, arrived, garbled});
            return arrived;
        }
        if (now_us_ >= deadline) return -1;
        wait(at, deadline, true, lock);
    }
}

void CheckedCable::stall(int at, int ticks) {
    std::unique_lock<std::mutex> lock(mutex_);
    const int64_t until = tick_start_us(this->ticks() + static_cast<uint32_t>(ticks));
    while (now_us_ < until) wait(at, until, false, lock);
}

int64_t CheckedCable::wake_us(int end) const {
    int64_t w = deadline_us_[end];
    // An end that wants bytes wakes once a few have come (or the last of
    // those on their way), not for each: far fewer turns, the same bytes.
    const std::deque<InFlight>& in = incoming_[end];
    if (wants_byte_[end] && !in.empty()) {
        const size_t batch = std::min<size_t>(in.size(), kWakeBatch) - 1;
        if (in[batch].arrival_us < w) w = in[batch].arrival_us;
    }
    return w;
}

// The end that wakes first runs next; the clock moves to its wake.
void CheckedCable::pass_on(int me) {
    int next = -1;
    for (int i = 0; i < 2; ++i) {
        if (done_[i]) continue;
        if (next < 0 || wake_us(i) < wake_us(next) || (wake_us(i) == wake_us(next) && i != me)) next = i;
    }
    if (next >= 0) {
        const int64_t w = wake_us(next);
        if (w > now_us_) now_us_ = w;
        if (now_us_ > limit_us && !stuck_) {
            stuck_ = true;
            std::fprintf(stderr, "checked cable: still running after %lld s of virtual time (%d %d %lld %lld)\n",
                         static_cast<long long>(now_us_ / 1000000), done_[0], done_[1],
                         static_cast<long long>(deadline_us_[0]), static_cast<long long>(deadline_us_[1]));
            std::abort();
        }
    }
    running_ = next;
    turn_changed_.notify_all();
}

void CheckedCable::wait(int me, int64_t deadline_us, bool wants_byte, std::unique_lock<std::mutex>& lock) {
    deadline_us_[me] = deadline_us;
    wants_byte_[me] = wants_byte;
    pass_on(me);
    turn_changed_.wait(lock, [&] { return running_ == me; });
    wants_byte_[me] = false;
}

void CheckedCable::run(const std::function<void(End&)>& side0, const std::function<void(End&)>& side1) {
    done_[0] = done_[1] = false;
    deadline_us_[0] = deadline_us_[1] = now_us_;
    running_ = 0;
    auto side = [this](int me, const std::function<void(End&)>& body) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            turn_changed_.wait(lock, [&] { return running_ == me; });
        }
        body(ends_[me]);
        std::unique_lock<std::mutex> lock(mutex_);
        done_[me] = true;
        deadline_us_[me] = INT64_MAX;
        pass_on(me);
    };
    std::thread first(side, 0, std::cref(side0));
    std::thread second(side, 1, std::cref(side1));
    first.join();
    second.join();
}

// ---- Memory files -------------------------------------------------------------

MemorySource::MemorySource(std::vector<uint8_t> bytes, uint16_t time, uint16_t date) : data(std::move(bytes)) {
    size = static_cast<uint32_t>(data.size());
    time_word = time;
    date_word = date;
}

int MemorySource::read(uint32_t offset, uint8_t* out, int length) {
    if (fail_after == 0) return -1;
    if (fail_after > 0) --fail_after;
    if (offset > data.size()) return -1;
    const size_t n = std::min(static_cast<size_t>(length), data.size() - offset);
    std::memcpy(out, data.data() + offset, n);
    return static_cast<int>(n);
}

int MemorySink::write(uint32_t offset, const uint8_t* in, int length) {
    if (on_write) on_write();
    if (fail_after == 0) return -1;
    if (fail_after > 0) --fail_after;
    ++writes;
    if (offset != data.size() && offset != 0) out_of_order = true;
    if (offset > data.size()) data.resize(offset);
    data.resize(std::max(data.size(), static_cast<size_t>(offset) + static_cast<size_t>(length)));
    std::memcpy(data.data() + offset, in, static_cast<size_t>(length));
    if (offset == 0) data.resize(static_cast<size_t>(length));
    return 0;
}

bool MemorySink::kept_part(uint32_t size, uint16_t, uint16_t, uint32_t* length, uint32_t* crc) {
    offered_size = size;
    if (kept.empty()) return false;
    *length = static_cast<uint32_t>(kept.size());
    *crc = crc32_update(0, kept.data(), static_cast<int>(kept.size()));
    return true;
}

int MemorySink::take_up_kept_part(uint32_t length) {
    if (restore_fails || length > kept.size()) return -1;
    data.assign(kept.begin(), kept.begin() + length);
    kept_taken_up = true;
    return 0;
}

void MemorySink::drop_kept_part() {
    kept.clear();
    kept_dropped = true;
}

// ---- The test codec -----------------------------------------------------------
// Tokens: 0x00 n (n literals), 0x01 n b (b, n times), 0x02 dh dl n (n bytes
// from d back, where d may reach into the prefix). n is 1..255.

namespace {

uint8_t at_joined(const uint8_t* prefix, int prefix_length, const uint8_t* data, int index) {
    return index < 0 ? prefix[prefix_length + index] : data[index];
}

}  // namespace

int TestCodec::compress(const uint8_t* prefix, int prefix_length, const uint8_t* data, int length, uint8_t* out,
                        int capacity) {
    int n = 0;
    int literal_at = -1;
    auto room = [&](int bytes) { return n + bytes <= capacity; };
    auto close_literals = [&](int upto) {
        while (literal_at >= 0 && literal_at < upto) {
            const int count = std::min(255, upto - literal_at);
            if (!room(2 + count)) return false;
            out[n++] = 0x00;
            out[n++] = static_cast<uint8_t>(count);
            std::memcpy(out + n, data + literal_at, static_cast<size_t>(count));
            n += count;
            literal_at += count;
        }
        literal_at = -1;
        return true;
    };
    // The last place (in prefix and data joined) of each 4-byte sequence.
    std::vector<int> last(1 << 14, INT32_MIN);
    auto hash = [&](int index) {
        uint32_t h = 0;
        for (int k = 0; k < 4; ++k) h = h * 131 + at_joined(prefix, prefix_length, data, index + k);
        return static_cast<int>(h & ((1 << 14) - 1));
    };
    const int from = prefix_length > 60000 ? -60000 : -prefix_length;
    for (int k = from; k + 4 <= 0; ++k) last[hash(k)] = k;
    int i = 0;
    while (i < length) {
        int run = 1;
        while (i + run < length && run < 255 && data[i + run] == data[i]) ++run;
        int best = 0;
        int best_distance = 0;
        if (i + 4 <= length) {
            const int h = hash(i);
            const int candidate = last[h];
            last[h] = i;
            const int distance = candidate == INT32_MIN ? 0 : i - candidate;
            if (distance > 0 && distance <= 65535) {
                int m = 0;
                while (i + m < length && m < 255 &&
                       at_joined(prefix, prefix_length, data, i + m - distance) == data[i + m]) {
                    ++m;
                }
                best = m;
                best_distance = distance;
            }
        }
        if (run >= 4 && run >= best) {
            if (!close_literals(i) || !room(3)) return -1;
            out[n++] = 0x01;
            out[n++] = static_cast<uint8_t>(run);
            out[n++] = data[i];
            i += run;
        } else if (best >= 5) {
            if (!close_literals(i) || !room(4)) return -1;
            out[n++] = 0x02;
            out[n++] = static_cast<uint8_t>(best_distance >> 8);
            out[n++] = static_cast<uint8_t>(best_distance);
            out[n++] = static_cast<uint8_t>(best);
            i += best;
        } else {
            if (literal_at < 0) literal_at = i;
            ++i;
        }
    }
    if (!close_literals(length)) return -1;
    return n;
}

int TestCodec::expand(const uint8_t* prefix, int prefix_length, const uint8_t* data, int length, uint8_t* out,
                      int capacity) {
    int n = 0;
    int i = 0;
    while (i < length) {
        const uint8_t token = data[i++];
        if (token == 0x00) {
            if (i >= length) return -1;
            const int count = data[i++];
            if (count == 0 || i + count > length || n + count > capacity) return -1;
            std::memcpy(out + n, data + i, static_cast<size_t>(count));
            i += count;
            n += count;
        } else if (token == 0x01) {
            if (i + 2 > length) return -1;
            const int count = data[i];
            if (count == 0 || n + count > capacity) return -1;
            std::memset(out + n, data[i + 1], static_cast<size_t>(count));
            i += 2;
            n += count;
        } else if (token == 0x02) {
            if (i + 3 > length) return -1;
            const int distance = data[i] << 8 | data[i + 1];
            const int count = data[i + 2];
            i += 3;
            if (distance == 0 || distance > n + prefix_length || count == 0 || n + count > capacity) return -1;
            for (int k = 0; k < count; ++k, ++n) {
                const int from = n - distance;
                out[n] = from < 0 ? prefix[prefix_length + from] : out[from];
            }
        } else {
            return -1;
        }
    }
    return n;
}

}  // namespace test
