#include "screen/windows.h"

#include "screen/frames.h"
#include "screen/text.h"

namespace {

constexpr int kLastRow = 24;
constexpr int kLastColumn = 79;

int16_t window_style = kWindowSliding;

// Opens from a narrow frame at the centre, one column wider on each side per
// step; each step's clear erases the previous step's side lines.
void sliding_window(int top, int left, int bottom, int right, int frame_attribute, int fill_attribute) {
    const int half = (right - left) / 2;
    for (int k = half - 1; k >= 0; --k) {
        draw_window(top, left + k, bottom, right - k, frame_attribute, fill_attribute);
    }
}

// The fill reaches one row below and one column right of the frame. A band
// that would fall outside the screen (a window on row 24 or column 79) is
// clipped to it.
void shadow_window(int top, int left, int bottom, int right, int frame_attribute, int fill_attribute) {
    const int shadow_bottom = bottom + 1 > kLastRow ? kLastRow : bottom + 1;
    const int shadow_right = right + 1 > kLastColumn ? kLastColumn : right + 1;
    clear_window(top + 1, left + 1, shadow_bottom, shadow_right, fill_attribute);
    draw_frame(top, left, bottom, right, frame_attribute);
}

}  // namespace

void set_window_style(int16_t style) { window_style = style; }

void reset_window_style() { window_style = kWindowSliding; }

void open_styled_window(int top, int left, int bottom, int right, int frame_attribute, int fill_attribute) {
    switch (window_style) {
    case kWindowRegular: draw_window(top, left, bottom, right, frame_attribute, fill_attribute); break;
    case kWindowSliding: sliding_window(top, left, bottom, right, frame_attribute, fill_attribute); break;
    case kWindowShadow: shadow_window(top, left, bottom, right, frame_attribute, fill_attribute); break;
    default: break;
    }
}
