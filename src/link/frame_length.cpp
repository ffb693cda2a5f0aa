#include "link/frame_length.h"

#include <cmath>

#include "link/checked_wire.h"

namespace {

int bounded(double length) {
    if (length >= checked::kMaxFrame) return checked::kMaxFrame;
    if (length <= checked::kMinFrame) return checked::kMinFrame;
    return static_cast<int>(length);
}

}  // namespace

int FrameLength::length() const {
    const double ramp = total_ > kFirstFrame ? total_ : kFirstFrame;
    const double share = (losses_ + kUnseenLosses) / (bytes_ + kPriorBytes);
    const double best = std::sqrt(static_cast<double>(checked::kFrameOverhead) / share);
    return bounded(best < ramp ? best : ramp);
}

int FrameLength::raw_length() const {
    const int line = length();
    if (encoded_ <= 0 || raw_ <= encoded_) return line;
    // The overhead stays the same however well the payload compresses.
    const double payload = line - checked::kFrameOverhead;
    return bounded(payload * (raw_ / encoded_));
}

void FrameLength::sent(int raw, int bytes) {
    bytes_ += bytes;
    total_ += bytes;
    if (bytes_ > kMemoryBytes) {
        bytes_ /= 2;
        losses_ /= 2;
    }
    raw_ += raw;
    encoded_ += bytes - checked::kFrameOverhead;
    if (encoded_ > kRatioBytes) {
        raw_ /= 2;
        encoded_ /= 2;
    }
}

void FrameLength::lost() {
    losses_ += 1;
}
