#include "host/tone_renderer.h"

namespace host {

ToneRenderer::ToneRenderer(int sample_rate, int16_t amplitude) : rate_(sample_rate), amplitude_(amplitude) {}

void ToneRenderer::start_at(int64_t time_us) {
    start_us_ = time_us;
    frame_ = 0;
    hertz_ = 0;
    phase_ = 0;
    step_ = 0;
    head_ = 0;
    count_ = 0;
}

int ToneRenderer::add(int64_t time_us, uint32_t hertz) {
    if (count_ == kCapacity) return -1;
    changes_[(head_ + count_) % kCapacity] = Change{time_us, hertz};
    ++count_;
    return 0;
}

int64_t ToneRenderer::position_us() const {
    return start_us_ + frame_ * 1000000 / rate_;
}

void ToneRenderer::render(int16_t* out, int frames) {
    for (int i = 0; i < frames; ++i, ++frame_) {
        // Changes take effect at the first sample whose time has reached them.
        const int64_t now_us = start_us_ + frame_ * 1000000 / rate_;
        while (count_ > 0 && changes_[head_].time_us <= now_us) {
            hertz_ = changes_[head_].hertz;
            // Above half the sample rate a square wave cannot be sampled.
            if (hertz_ > static_cast<uint32_t>(rate_ / 2)) hertz_ = static_cast<uint32_t>(rate_ / 2);
            step_ = static_cast<uint32_t>((static_cast<uint64_t>(hertz_) << 32) / static_cast<uint64_t>(rate_));
            if (hertz_ == 0) phase_ = 0;  // the next tone starts at the beginning of its wave
            head_ = (head_ + 1) % kCapacity;
            --count_;
        }
        if (hertz_ == 0) {
            out[i] = 0;
            continue;
        }
        out[i] = phase_ < 0x80000000u ? amplitude_ : static_cast<int16_t>(-amplitude_);
        phase_ += step_;
    }
}

}  // namespace host
