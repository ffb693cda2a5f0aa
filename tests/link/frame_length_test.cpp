// The checked stream's frame length: short first frames that grow on a
// clean line, the best length for the losses seen, raw lengths that follow
// the compression, and a line that turns clean gets its long frames back.
#include <gtest/gtest.h>

#include <cmath>

#include "link/checked_wire.h"
#include "link/frame_length.h"

namespace {

// Sends frames of the length asked for, raw bytes compressing by `ratio`,
// until `bytes` have gone on the line; one in `lose_every` bytes lost.
void send_frames(FrameLength& f, double bytes, double lose_every = 0, double ratio = 1) {
    double since_loss = 0;
    for (double sent = 0; sent < bytes;) {
        const int raw = f.raw_length();
        const int line = static_cast<int>(raw / ratio) + checked::kFrameOverhead;
        f.sent(raw, line);
        sent += line;
        since_loss += line;
        if (lose_every > 0 && since_loss >= lose_every) {
            f.lost();
            since_loss -= lose_every;
        }
    }
}

TEST(FrameLength, ANewStreamStartsShortAndACleanLineGrowsToTheLongest) {
    FrameLength f;
    EXPECT_LE(f.length(), 4096);
    EXPECT_GE(f.length(), 1024);
    int before = f.length();
    for (const double bytes : {65536.0, 262144.0, 1048576.0}) {
        send_frames(f, bytes);
        EXPECT_GT(f.length(), before) << bytes;
        before = f.length();
    }
    send_frames(f, 4.0 * 1048576);
    EXPECT_EQ(f.length(), checked::kMaxFrame);
}

struct LossCase {
    double lose_every;  // bytes on the line per loss
};

class FrameLengthLosses : public ::testing::TestWithParam<LossCase> {};

TEST_P(FrameLengthLosses, SettleNearTheBestLength) {
    FrameLength f;
    send_frames(f, 8.0 * 1048576, GetParam().lose_every);
    const double best = std::sqrt(checked::kFrameOverhead * GetParam().lose_every);
    EXPECT_NEAR(f.length(), best, best * 0.2);
}

// About 1 bit in 10^5 and in 10^6 flipped (8 bits a byte), and worse.
INSTANTIATE_TEST_SUITE_P(Lines, FrameLengthLosses,
                         ::testing::Values(LossCase{12500}, LossCase{125000}, LossCase{2000}));

TEST(FrameLength, TheRawLengthFollowsTheCompressionSeen) {
    FrameLength noisy;
    send_frames(noisy, 1048576, 12500, 3);
    const int payload = noisy.length() - checked::kFrameOverhead;
    EXPECT_NEAR(noisy.raw_length(), payload * 3, payload * 3 * 0.05);
    // Data that does not compress after text: back to the line's length.
    send_frames(noisy, 262144, 12500, 1);
    EXPECT_NEAR(noisy.raw_length(), noisy.length(), noisy.length() * 0.05);
    // A clean line's longest frame is the most raw bytes a frame has.
    FrameLength clean;
    send_frames(clean, 8.0 * 1048576, 0, 3);
    EXPECT_EQ(clean.raw_length(), checked::kMaxFrame);
}

TEST(FrameLength, ALineThatTurnsCleanGetsItsLongFramesBack) {
    FrameLength f;
    send_frames(f, 2.0 * 1048576, 2000);
    const int noisy = f.length();
    send_frames(f, 32.0 * 1048576);
    EXPECT_GT(f.length(), noisy * 8);
}

}  // namespace
