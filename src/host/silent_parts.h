// The screen, keyboard and speaker of a machine nobody sits at (zanthir
// serve, the one-shot commands): pages are drawn where nobody sees them, no key ever comes, tones
// make no sound. No terminal is touched.
#pragma once

#include "host/monotonic.h"
#include "pc/host.h"

namespace host {

class SilentConsole : public pc::Console {
public:
    void present(const pc::ScreenImage&) override {}
    int read_key() override { return -1; }
};

// For a command run from a script: the space bar, pressed every tenth of
// a second, so a message window that waits for a key is taken as read (the
// command tells the same on standard error). The program looks at keys
// only to offer Esc's way out, so the spaces do nothing else.
class AnsweringConsole : public SilentConsole {
public:
    static constexpr int64_t kPressEveryUs = 100000;
    int read_key() override {
        const int64_t now = monotonic_us();
        if (now - last_press_us_ < kPressEveryUs) return -1;
        last_press_us_ = now;
        return 0x3920;
    }
    int64_t key_timeout_us() const override {
        const int64_t left = last_press_us_ + kPressEveryUs - monotonic_us();
        return left > 0 ? left : 0;
    }

private:
    int64_t last_press_us_ = 0;
};

class SilentSpeaker : public pc::Speaker {
public:
    void tone(uint32_t) override {}
    void off() override {}
};

}  // namespace host
