// Styled windows, checked on the video operations they issue.
#include <gtest/gtest.h>

#include <vector>

#include "screen/frames.h"
#include "screen/windows.h"
#include "screen_fixture.h"

namespace {

using pc::TraceEvent;
using screen_test::ScreenPc;

// Corners are inclusive, and unsigned like the trace values they are compared with.
struct Rect {
    uint32_t top, left, bottom, right;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.top << "," << r.left << ")-(" << r.bottom << "," << r.right << ")";
}

// A clear is recorded as a scroll event with its top, left, bottom and right in c to f; b holds
// the fill attribute.
std::vector<Rect> clears(ScreenPc& screen) {
    std::vector<Rect> out;
    for (const TraceEvent& e : screen.events(TraceEvent::kScroll)) out.push_back({e.c, e.d, e.e, e.f});
    return out;
}

// The frame of each step, told by where its top-left and top-right corners
// went.
std::vector<std::pair<uint32_t, uint32_t>> frame_columns(ScreenPc& screen) {
    // Pairs each top-right corner with the latest top-left one, so it relies on a frame writing
    // its left corner first. One entry comes out per frame, in drawing order.
    std::vector<std::pair<uint32_t, uint32_t>> out;
    uint32_t left = 0;
    for (const TraceEvent& e : screen.events(TraceEvent::kWriteCell)) {
        if (e.d == kGlyphTopLeft) left = e.c;
        if (e.d == kGlyphTopRight) out.emplace_back(left, e.c);
    }
    return out;
}

// 4000 bytes are 80 x 25 cells of a character and an attribute each. Page 0 is the one ScreenPc
// makes current.
std::vector<uint8_t> page_image(ScreenPc& screen) {
    const uint8_t* memory = screen.video().page_memory(0);
    return std::vector<uint8_t>(memory, memory + 4000);
}

// What the regular style leaves on a patterned screen.
std::vector<uint8_t> regular_result(int top, int left, int bottom, int right) {
    // Uses a screen of its own with the same 0x02 pattern that the sliding test lays down, so the
    // two images can be compared byte for byte, outside the window as well.
    ScreenPc screen;
    screen.fill_page(0, 0x02);
    set_window_style(0);
    open_styled_window(top, left, bottom, right, 0x74, 0x47);
    return page_image(screen);
}

TEST(RegularWindow, ClearsTheInteriorThenDrawsTheFrame) {
    ScreenPc screen;
    set_window_style(0);
    screen.clear_trace();
    open_styled_window(10, 24, 16, 56, 0x74, 0x47);
    // The interior is the frame drawn in by one on each side: rows 10 to 16 become 11 to 15, and
    // columns 24 to 56 become 25 to 55.
    EXPECT_EQ(clears(screen), (std::vector<Rect>{{11, 25, 15, 55}}));
    // Stops the test on an empty trace, since front() below needs at least one event.
    ASSERT_FALSE(screen.pc().trace().empty());
    EXPECT_EQ(screen.pc().trace().front().kind, TraceEvent::kScroll);
    EXPECT_EQ(screen.pc().trace().front().b, 0x47u);
    EXPECT_EQ(frame_columns(screen), (std::vector<std::pair<uint32_t, uint32_t>>{{24, 56}}));
}

// The step count is (right - left) / 2 rounded down, and the first frame lies steps - 1 columns
// inside the final one. For 24 to 56 that is 16 steps starting at 24 + 15 = 39 and 56 - 15 = 41.
struct SlideCase {
    const char* name;
    int left, right;
    uint32_t first_left, first_right;
    size_t steps;
};

void PrintTo(const SlideCase& c, std::ostream* out) { *out << c.name; }

class SlidingWindowTest : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlidingWindowTest, OpensFromTheCentreOneColumnEachSidePerStep) {
    const SlideCase& c = GetParam();
    // Worked out before this test's own ScreenPc exists, so that the regular window's screen is
    // gone by the time the sliding one is set up.
    const auto expected_screen = regular_result(10, c.left, 16, c.right);

    ScreenPc screen;
    screen.fill_page(0, 0x02);
    set_window_style(1);
    screen.clear_trace();
    open_styled_window(10, c.left, 16, c.right, 0x74, 0x47);

    const auto frames = frame_columns(screen);
    const auto cleared = clears(screen);
    // These have to be fatal: the loop below indexes both lists up to c.steps.
    ASSERT_EQ(frames.size(), c.steps);
    ASSERT_EQ(cleared.size(), c.steps);
    EXPECT_EQ(frames.front(), std::make_pair(c.first_left, c.first_right));
    for (size_t i = 0; i < c.steps; ++i) {
        // k is how far the frame still is from its final columns. For 24 to 56 it falls from 15 at
        // the first step, frame 39 to 41, to 0 at the last, frame 24 to 56. The clear lies one
        // column inside the frame, so the first one covers column 40 alone.
        const uint32_t k = static_cast<uint32_t>(c.steps - 1 - i);
        EXPECT_EQ(frames[i], std::make_pair(c.left + k, c.right - k)) << "step " << i;
        EXPECT_EQ(cleared[i], (Rect{11, c.left + k + 1, 15, c.right - k - 1})) << "step " << i;
    }
    // The last step is the regular window, with nothing of the narrower
    // steps left over.
    EXPECT_EQ(page_image(screen), expected_screen);
}

// Odd differences round down: 30 to 33 takes one step, like 30 to 32, and 0 to 79 starts with a
// frame of four columns, 38 to 41, instead of three.
INSTANTIATE_TEST_SUITE_P(Widths, SlidingWindowTest,
                         ::testing::Values(SlideCase{"columns_24_to_56", 24, 56, 39, 41, 16},
                                           SlideCase{"whole_width", 0, 79, 38, 41, 39},
                                           SlideCase{"width_two", 30, 32, 30, 32, 1},
                                           SlideCase{"width_three", 30, 33, 30, 33, 1},
                                           SlideCase{"width_four", 30, 34, 31, 33, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SlidingWindow, NarrowerThanTwoDrawsNothing) {
    // Differences of 0 and 1 both halve to zero steps, so not even a clear may be issued.
    for (int right : {30, 31}) {
        ScreenPc screen;
        set_window_style(1);
        screen.clear_trace();
        open_styled_window(10, 30, 16, right, 0x74, 0x47);
        EXPECT_TRUE(screen.pc().trace().empty()) << right;
    }
}

TEST(ShadowWindow, BlanksABandBelowAndToTheRight) {
    ScreenPc screen;
    screen.fill_page(0, 0x02);
    set_window_style(2);
    screen.clear_trace();
    open_styled_window(10, 24, 16, 56, 0x74, 0x47);
    // One clear does both jobs. It is the window moved down and right by one, less its top row and
    // left column, so it blanks the interior and leaves row 17 and column 57 as the shadow.
    EXPECT_EQ(clears(screen), (std::vector<Rect>{{11, 25, 17, 57}}));
    EXPECT_EQ(frame_columns(screen), (std::vector<std::pair<uint32_t, uint32_t>>{{24, 56}}));
    // The band under the window: row 17, columns 25-57.
    EXPECT_TRUE(screen.span_has_attribute(17, 25, 33, 0x47));
    // The page was filled with letters, so blanks here can only come from the window.
    EXPECT_EQ(screen.text(17, 25, 33), std::string(33, ' '));
    // The band to its right: column 57, rows 11-17.
    for (int row = 11; row <= 17; ++row) EXPECT_EQ(screen.attribute(row, 57), 0x47) << row;
    // Cells just outside the shadow keep their contents.
    EXPECT_EQ(screen.attribute(17, 24), 0x02);
    // The shadow starts one row below the window's top, so the cell right of the top-right corner
    // keeps the pattern.
    EXPECT_EQ(screen.attribute(10, 57), 0x02);
    EXPECT_EQ(screen.attribute(18, 40), 0x02);
    EXPECT_EQ(screen.attribute(12, 58), 0x02);
    // The frame is drawn over the fill.
    EXPECT_EQ(screen.character(16, 56), kGlyphBottomRight);
    // The clear also covers the right and bottom edges of the frame, so the frame has to be drawn
    // after it; otherwise this corner would be blank in 0x47.
    EXPECT_EQ(screen.attribute(16, 56), 0x74);
}

TEST(ShadowWindow, BandsOutsideTheScreenAreClippedNeverWritten) {
    ScreenPc screen;
    set_window_style(2);
    screen.clear_trace();
    open_styled_window(9, 0, 17, 79, 0x74, 0x47);
    open_styled_window(20, 10, 24, 30, 0x74, 0x47);
    // The first window would need column 80 for its shadow, so its clear stops at 79 while the
    // bottom still moves to 18. The second would need row 25 and stops at 24, with its right side
    // moving to 31.
    EXPECT_EQ(clears(screen), (std::vector<Rect>{{10, 1, 18, 79}, {21, 11, 24, 31}}));
    for (const TraceEvent& e : screen.events(TraceEvent::kWriteCell)) {
        EXPECT_LT(e.c, 80u);
        EXPECT_LT(e.b, 25u);
    }
    // The window's right side and its shadow band below are whole.
    EXPECT_EQ(screen.character(17, 79), kGlyphBottomRight);
    // From column 1 the 79 cells reach the last column, 79.
    EXPECT_TRUE(screen.span_has_attribute(18, 1, 79, 0x47));
}

TEST(StyledWindow, AnUnknownStyleDrawsNothing) {
    ScreenPc screen;
    set_window_style(3);
    screen.clear_trace();
    open_styled_window(10, 24, 16, 56, 0x74, 0x47);
    EXPECT_TRUE(screen.pc().trace().empty());
}

// Both windows are opened on the same screen with no new setup between them. The clear count tells
// the styles apart: 16 for sliding, 1 for regular.
TEST(StyledWindow, TheStyleIsReadAtEveryWindow) {
    ScreenPc screen;
    set_window_style(1);
    screen.clear_trace();
    open_styled_window(10, 24, 16, 56, 0x74, 0x47);
    EXPECT_EQ(clears(screen).size(), 16u);
    set_window_style(0);
    screen.clear_trace();
    open_styled_window(10, 24, 16, 56, 0x74, 0x47);
    EXPECT_EQ(clears(screen).size(), 1u);
}

}  // namespace
