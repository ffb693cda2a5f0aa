#include "link/frame_length.h"

#include <cmath>

#include "link/checked_wire.h"

int FrameLength::length() const {
    if (losses_ <= 0) return checked::kMaxFrame;
    const double share = losses_ / (bytes_ + kPriorBytes);
    const double best = std::sqrt(static_cast<double>(checked::kFrameOverhead) / share);
    if (best >= checked::kMaxFrame) return checked::kMaxFrame;
    if (best <= checked::kMinFrame) return checked::kMinFrame;
    return static_cast<int>(best);
}

void FrameLength::sent(int bytes) {
    bytes_ += bytes;
    if (bytes_ > kMemoryBytes) {
        bytes_ /= 2;
        losses_ /= 2;
    }
}

void FrameLength::lost() {
    losses_ += 1;
}
