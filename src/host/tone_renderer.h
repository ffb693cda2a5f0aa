// The PC speaker's sound as samples: a square wave that follows a timeline
// of tone changes, each applied at the sample its time falls on, so that
// every tone lasts exactly as long as the program held it. Pure, so the
// waveform is testable without a sound device.
#pragma once

#include <cstdint>

namespace host {

class ToneRenderer {
public:
    ToneRenderer(int sample_rate, int16_t amplitude);

    // Starts the timeline at this time, silent, with no tone changes pending.
    void start_at(int64_t time_us);
    // A tone change (hertz 0: silence) at a time not before the previous one.
    // Returns -1 when the timeline is full (the change is dropped).
    int add(int64_t time_us, uint32_t hertz);
    // The next frames of sound, from the current position on.
    void render(int16_t* out, int frames);

    int64_t position_us() const;
    // Silent, with no change left to apply.
    bool silent() const { return hertz_ == 0 && count_ == 0; }
    int sample_rate() const { return rate_; }

private:
    static constexpr int kCapacity = 1024;
    struct Change {
        int64_t time_us;
        uint32_t hertz;
    };

    int rate_;
    int16_t amplitude_;
    int64_t start_us_ = 0;
    int64_t frame_ = 0;       // frames rendered since start_us_
    uint32_t hertz_ = 0;
    uint32_t phase_ = 0;      // position within one period, as a fraction of 2^32
    uint32_t step_ = 0;
    Change changes_[kCapacity];
    int head_ = 0;
    int count_ = 0;
};

}  // namespace host
