#include "host/audio_speaker.h"

#include <signal.h>

#include <chrono>

#ifdef ZANTHIR_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include "host/helper_thread.h"
#include "host/monotonic.h"
#include "host/tone_renderer.h"

namespace host {

namespace {

constexpr int16_t kAmplitude = 6000;       // a square wave at full scale is harsh
constexpr int64_t kChunkUs = 5000;         // sound is made 5 ms at a time
constexpr int64_t kPrerollUs = 20000;      // silence that keeps the device ahead of the thread
constexpr int64_t kIdleUs = 100000;        // silence after which the thread rests
constexpr unsigned kLatencyUs = 60000;     // the device's buffer
constexpr size_t kMostChanges = 4096;

#ifdef ZANTHIR_HAVE_ALSA
// ALSA reports a missing card on stderr, which is the program's screen.
void quiet_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

void write_frames(snd_pcm_t* pcm, const int16_t* frames, int count) {
    while (count > 0) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, frames, static_cast<snd_pcm_uframes_t>(count));
        if (n < 0) {
            // An underrun or a suspend: start again; the sound stays in step
            // because the timeline, not the device, says what plays when.
            if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) return;
            continue;
        }
        frames += n;
        count -= static_cast<int>(n);
    }
}

void write_silence(snd_pcm_t* pcm, int frames) {
    int16_t zeros[1024] = {};
    while (frames > 0) {
        const int n = frames < 1024 ? frames : 1024;
        write_frames(pcm, zeros, n);
        frames -= n;
    }
}
#endif

}  // namespace

AudioSpeaker::AudioSpeaker(pc::Clock& clock, std::function<void()> bell) : clock_(clock), bell_(std::move(bell)) {}

AudioSpeaker::~AudioSpeaker() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
#ifdef ZANTHIR_HAVE_ALSA
    if (device_) snd_pcm_close(static_cast<snd_pcm_t*>(device_));
#endif
}

int AudioSpeaker::open(const char* device) {
#ifdef ZANTHIR_HAVE_ALSA
    if (device_) return 0;
    snd_lib_error_set_handler(quiet_alsa_errors);
    snd_pcm_t* pcm = nullptr;
    // Opened without blocking, so a device in use elsewhere fails at once.
    if (snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return -1;
    if (snd_pcm_nonblock(pcm, 0) < 0 ||
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                           static_cast<unsigned>(rate_), 1, kLatencyUs) < 0) {
        snd_pcm_close(pcm);
        return -1;
    }
    device_ = pcm;
    thread_ = start_helper_thread([this] { play(); });
    return 0;
#else
    (void)device;
    return -1;
#endif
}

void AudioSpeaker::tone(uint32_t hertz) {
    change(hertz);
}

void AudioSpeaker::off() {
    change(0);
}

void AudioSpeaker::change(uint32_t hertz) {
    if (device_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Tone changes and the playing thread share the monotonic time base.
            if (changes_.size() < kMostChanges) changes_.push_back(Change{monotonic_us(), hertz});
        }
        wake_.notify_all();
        return;
    }
    // The bell stands in for the start of a tone.
    if (hertz > 0 && !sounding_) {
        const int64_t now = clock_.monotonic_us();
        if (last_bell_us_ < 0 || now - last_bell_us_ >= kBellGapUs) {
            if (bell_) bell_();
            last_bell_us_ = now;
        }
    }
    sounding_ = hertz > 0;
}

// The player: rests until a tone change arrives, then makes the sound of the
// timeline up to the present, a chunk at a time, until it has been silent
// for a while.
void AudioSpeaker::play() {
#ifdef ZANTHIR_HAVE_ALSA
    auto* pcm = static_cast<snd_pcm_t*>(device_);
    ToneRenderer renderer(rate_, kAmplitude);
    static constexpr int kMaxFrames = 4096;
    int16_t samples[kMaxFrames];
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !changes_.empty(); });
        if (stopping_) break;
        renderer.start_at(changes_.front().time_us);
        lock.unlock();
        snd_pcm_prepare(pcm);
        write_silence(pcm, static_cast<int>(kPrerollUs * rate_ / 1000000));
        lock.lock();
        for (;;) {
            while (!changes_.empty()) {
                renderer.add(changes_.front().time_us, changes_.front().hertz);
                changes_.pop_front();
            }
            if (stopping_) break;
            const int64_t due_us = monotonic_us() - renderer.position_us();
            if (renderer.silent() && due_us > kIdleUs) break;
            if (due_us < kChunkUs) {
                wake_.wait_for(lock, std::chrono::microseconds(kChunkUs - due_us));
                continue;
            }
            int64_t frames = due_us * rate_ / 1000000;
            if (frames > kMaxFrames) frames = kMaxFrames;
            lock.unlock();
            renderer.render(samples, static_cast<int>(frames));
            write_frames(pcm, samples, static_cast<int>(frames));
            lock.lock();
        }
        if (stopping_) break;
        lock.unlock();
        snd_pcm_drain(pcm);
        lock.lock();
    }
    lock.unlock();
    snd_pcm_drop(pcm);
#endif
}

}  // namespace host
