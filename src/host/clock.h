// The host clock: monotonic time, local time of day, and waiting on input.
#pragma once

#include "pc/host.h"

namespace host {

class HostClock : public pc::Clock {
public:
    int64_t monotonic_us() override;
    int64_t time_of_day_us() override;
    void wait(const int* handles, int count, int64_t timeout_us) override;

    // Called each time before the clock waits: the machine is idle (the
    // wire trace writes out what it has gathered).
    void on_idle(void (*hook)(void* context), void* context) {
        idle_hook_ = hook;
        idle_context_ = context;
    }

private:
    void (*idle_hook_)(void*) = nullptr;
    void* idle_context_ = nullptr;
};

}  // namespace host
