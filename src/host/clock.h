// The host clock: monotonic time, local time of day, and waiting on input.
#pragma once

#include "pc/host.h"

namespace host {

class HostClock : public pc::Clock {
public:
    int64_t monotonic_us() override;
    int64_t time_of_day_us() override;
    void wait(const int* handles, int count, int64_t timeout_us) override;
};

}  // namespace host
