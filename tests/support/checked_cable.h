// Two ends of a cable in virtual time, for the checked stream run on both
// sides in one process: each side runs in a thread of its own, but only one
// at a time, and the clock moves only while both wait (to the next byte's
// arrival or the earlier time limit), so a run is the same every time.
// Like the virtual cable: each direction carries its bytes at the sender's
// speed, 10 bits a byte; a byte that arrives while the receiving end is at
// another speed arrives garbled; a sender with more than 4 KiB waiting is
// held; a speed change applies once the end's bytes already written have
// left. Noise flips each bit with a probability, from a seed; a test's own
// flipper can change chosen bytes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "link/checked_stream.h"

namespace test {

class CheckedCable {
public:
    // One byte as it crossed: when it arrived, from which end, as sent and
    // as received.
    struct Crossed {
        int64_t arrival_us;
        int from;
        uint8_t sent;
        uint8_t arrived;
        bool garbled;  // the speeds differed
    };

    class End : public CheckedLine {
    public:
        End(CheckedCable& cable, int index) : cable_(cable), index_(index) {}
        void send(const uint8_t* data, int length) override;
        int receive_within(int limit_ticks) override;
        void transfer_speed(uint16_t divisor) override;
        void command_speed() override;
        uint32_t ticks() override;
        bool cancel_asked() override;
        void note_silence() override { ++silences; }
        uint16_t divisor() const;
        // Takes no bytes for this many ticks, as a side held up elsewhere
        // (a printer that does not take its bytes).
        void stall(int ticks);
        int silences = 0;
        // Polled as the stream polls its cancel check; true cancels.
        std::function<bool()> cancel;

    private:
        CheckedCable& cable_;
        int index_;
    };

    // noise[i]: the probability a bit sent by end i is flipped.
    explicit CheckedCable(double noise0 = 0, double noise1 = 0, uint64_t seed = 1);

    End& end(int i) { return ends_[i]; }
    // Runs both sides to their ends; the ends start at command speed.
    void run(const std::function<void(End&)>& side0, const std::function<void(End&)>& side1);
    int64_t now_us() const { return now_us_; }
    uint32_t ticks() const;
    // Called for every byte sent, with its end and its index among that
    // end's bytes: the bits to flip.
    std::function<uint8_t(int from, uint64_t index, uint8_t byte)> flipper;
    const std::vector<Crossed>& crossed() const { return crossed_; }
    bool keep_crossed = false;
    uint64_t bytes_sent(int from) const { return sent_count_[from]; }
    // A run still going after this much virtual time is stuck.
    int64_t limit_us = 6LL * 3600 * 1000000;
    bool stuck() const { return stuck_; }

private:
    struct InFlight {
        int64_t arrival_us;
        uint8_t byte;
        uint8_t sent;
        uint16_t divisor;
    };
    struct SpeedChange {
        int64_t at_us;
        uint16_t divisor;
    };

    void send_byte(int from, uint8_t byte, std::unique_lock<std::mutex>& lock);
    int receive(int at, int limit_ticks);
    void stall(int at, int ticks);
    void set_speed(int at, uint16_t divisor);
    uint16_t divisor_at(int end, int64_t us) const;
    static int64_t byte_us(uint16_t divisor);
    static int64_t tick_start_us(uint32_t tick);
    // The calling end waits until deadline (or a byte, when it wants one).
    void wait(int me, int64_t deadline_us, bool wants_byte, std::unique_lock<std::mutex>& lock);
    void pass_on(int me);
    int64_t wake_us(int end) const;
    uint8_t noise_mask(int from);

    End ends_[2];
    std::mutex mutex_;
    std::condition_variable turn_changed_;
    int running_ = -1;
    bool done_[2] = {false, false};
    bool wants_byte_[2] = {false, false};
    int64_t deadline_us_[2] = {0, 0};
    int64_t now_us_ = 0;
    std::deque<InFlight> incoming_[2];  // what end i will receive
    int64_t free_us_[2] = {0, 0};       // when end i's sending is over
    uint16_t current_divisor_[2] = {6, 6};
    std::vector<SpeedChange> speeds_[2];
    double noise_[2];
    std::mt19937_64 random_;
    int64_t next_flip_bit_[2] = {-1, -1};
    uint64_t bit_count_[2] = {0, 0};
    uint64_t sent_count_[2] = {0, 0};
    std::vector<Crossed> crossed_;
    bool stuck_ = false;
    bool cancelled_[2] = {false, false};
};

// A memory file for the engine's source and sink.
class MemorySource : public CheckedSource {
public:
    explicit MemorySource(std::vector<uint8_t> data, uint16_t time = 0x1234, uint16_t date = 0x5678);
    int read(uint32_t offset, uint8_t* out, int length) override;
    std::vector<uint8_t> data;
    int fail_after = -1;  // reads that succeed before every read fails
};

class MemorySink : public CheckedSink {
public:
    int write(uint32_t offset, const uint8_t* in, int length) override;
    // A part kept of an earlier copy: offered when it is not empty.
    bool kept_part(uint32_t size, uint16_t time, uint16_t date, uint32_t* length, uint32_t* crc) override;
    int take_up_kept_part(uint32_t length) override;
    void drop_kept_part() override;
    std::vector<uint8_t> kept;
    bool restore_fails = false;
    bool kept_dropped = false;
    bool kept_taken_up = false;
    uint32_t offered_size = 0;
    std::vector<uint8_t> data;
    int fail_after = -1;  // writes that succeed before every write fails
    int writes = 0;
    bool out_of_order = false;  // a write anywhere but the end (or 0)
    std::function<void()> on_write;  // before each write
};

// A small codec with history for the tests: runs, back references (also
// into the prefix) and literals. Its expand is as careful with hostile data
// as a real one must be.
struct TestCodec {
    static int compress(const uint8_t* prefix, int prefix_length, const uint8_t* data, int length, uint8_t* out,
                        int capacity);
    static int expand(const uint8_t* prefix, int prefix_length, const uint8_t* data, int length, uint8_t* out,
                      int capacity);
};

}  // namespace test
