// The checked stream's frame length: chosen from the losses seen so far, so
// that a clean line carries long frames (little overhead) and a noisy one
// short ones (little sent again). With a share e of the bytes hit, a frame
// of L bytes and H bytes of overhead carries L / (L + H) of the line, less
// the frames lost: L = sqrt(H / e) is the best length.
#pragma once

#include <cstdint>

class FrameLength {
public:
    int length() const;
    void sent(int bytes);
    void lost();

private:
    // As if this many bytes had crossed without a loss before the stream
    // began: one early loss does not shrink the frames to the least.
    static constexpr double kPriorBytes = 65536.0;
    // Past this, both counts are halved, so the rule follows a line that
    // grew cleaner or noisier.
    static constexpr double kMemoryBytes = 4.0 * 1048576.0;
    double bytes_ = 0;
    double losses_ = 0;
};
