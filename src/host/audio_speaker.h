// The PC speaker on Linux. When a sound device opens, tones play as a
// square wave from a thread of their own: tone() and off() only note the
// change with its time and return at once, and the thread plays every tone
// for exactly as long as the program held it (a few tens of milliseconds
// behind). Without a sound device (or without ALSA at build time) the
// terminal bell rings when a tone starts, at most once per kBellGapUs.
// Either way the program times the sounds itself, so every duration is kept.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "pc/host.h"

namespace host {

class AudioSpeaker : public pc::Speaker {
public:
    static constexpr int64_t kBellGapUs = 150000;

    // The clock times the bell; bell rings the terminal's.
    AudioSpeaker(pc::Clock& clock, std::function<void()> bell);
    ~AudioSpeaker() override;
    AudioSpeaker(const AudioSpeaker&) = delete;
    AudioSpeaker& operator=(const AudioSpeaker&) = delete;

    // Opens an ALSA playback device ("default" unless named). Returns 0 when
    // tones will play through it, -1 when the bell stands in.
    int open(const char* device = "default");
    bool has_sound_device() const { return device_ != nullptr; }

    void tone(uint32_t hertz) override;
    void off() override;

private:
    struct Change {
        int64_t time_us;
        uint32_t hertz;
    };

    void change(uint32_t hertz);
    void play();

    pc::Clock& clock_;
    std::function<void()> bell_;
    bool sounding_ = false;
    int64_t last_bell_us_ = -1;

    void* device_ = nullptr;  // snd_pcm_t
    int rate_ = 48000;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Change> changes_;
    bool stopping_ = false;
};

}  // namespace host
