// Bytes through one of the machine's serial lines from a test, as the
// machine moves them: received while the line's handle says more are
// coming, sent with the flush the machine makes before it waits.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/host.h"

namespace test {

// Takes count bytes, waiting on the line's handle between them; stops after
// quiet_ms without a byte.
inline std::vector<uint8_t> receive_bytes(pc::SerialLine& line, size_t count, int quiet_ms) {
    std::vector<uint8_t> got;
    while (got.size() < count) {
        const int byte = line.receive();
        if (byte >= 0) {
            got.push_back(static_cast<uint8_t>(byte));
            continue;
        }
        pollfd p{line.wait_handle(), POLLIN, 0};
        if (poll(&p, 1, quiet_ms) <= 0) break;
    }
    return got;
}

inline void transmit_bytes(pc::SerialLine& line, const std::vector<uint8_t>& data) {
    for (uint8_t b : data) line.transmit(b);
    line.before_wait();
}

}  // namespace test
