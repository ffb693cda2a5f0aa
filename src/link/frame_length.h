// The checked stream's frame length: chosen from the losses seen so far, so
// that a clean line carries long frames (little overhead) and a noisy one
// short ones (little sent again). With a share e of the bytes hit, a frame
// of L bytes and H bytes of overhead carries L / (L + H) of the line, less
// the frames lost: L = sqrt(H / e) is the best length on the line.
//
// The length is of the frame's bytes on the line; a frame of text that
// compresses takes more raw bytes for the same length, so the raw length
// asked for follows the compression seen lately.
#pragma once

#include <cstdint>

class FrameLength {
public:
    // The best length on the line.
    int length() const;
    // The raw bytes to take for the next frame: the length on the line, as
    // many raw bytes as compress to it lately.
    int raw_length() const;
    // A frame went: its raw bytes and its bytes on the line (payload and
    // overhead).
    void sent(int raw, int bytes);
    void lost();

private:
    // As if this many bytes had crossed without a loss before the stream
    // began: one early loss does not shrink the frames to the least.
    static constexpr double kPriorBytes = 65536.0;
    // A line that has lost nothing yet may still lose: counted as this
    // share of a loss, so frames grow with the clean bytes seen (about 5 KiB
    // after 256 KiB, the longest after about 3 MiB) instead of at once, and a line
    // that flips a bit in a million costs less before its first loss.
    static constexpr double kUnseenLosses = 0.25;
    // Past this, both counts are halved, so the rule follows a line that
    // grew cleaner or noisier.
    static constexpr double kMemoryBytes = 4.0 * 1048576.0;
    // The first frames are shorter, as long as the bytes sent so far (at
    // least this): a noisy line shows itself before a long frame is lost
    // whole, and a clean one reaches the longest frames after a few.
    static constexpr double kFirstFrame = 4096.0;
    // Raw bytes against bytes on the line, followed over about this many
    // bytes on the line.
    static constexpr double kRatioBytes = 32768.0;
    double bytes_ = 0;
    double losses_ = 0;
    double total_ = 0;  // bytes on the line since the stream began
    double raw_ = 0;     // raw bytes of the recent frames ...
    double encoded_ = 0; // ... and their bytes on the line
};
