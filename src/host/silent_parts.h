// The screen, keyboard and speaker of a machine nobody sits at (zanthir
// serve): pages are drawn where nobody sees them, no key ever comes, tones
// make no sound. No terminal is touched.
#pragma once

#include "pc/host.h"

namespace host {

class SilentConsole : public pc::Console {
public:
    void present(const pc::ScreenImage&) override {}
    int read_key() override { return -1; }
};

class SilentSpeaker : public pc::Speaker {
public:
    void tone(uint32_t) override {}
    void off() override {}
};

}  // namespace host
