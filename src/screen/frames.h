// Double-line frames, dividers and plain windows.
#pragma once

#include <cstdint>

// Code page 437 double-line glyphs.
constexpr uint8_t kGlyphVertical = 0xBA;
constexpr uint8_t kGlyphHorizontal = 0xCD;
constexpr uint8_t kGlyphTopLeft = 0xC9;
constexpr uint8_t kGlyphTopRight = 0xBB;
constexpr uint8_t kGlyphBottomLeft = 0xC8;
constexpr uint8_t kGlyphBottomRight = 0xBC;
// The name tells where the stem points, so the tee pointing down belongs on a top edge.
constexpr uint8_t kGlyphTeeDown = 0xCB;
constexpr uint8_t kGlyphTeeUp = 0xCA;
constexpr uint8_t kGlyphTeeRight = 0xCC;
constexpr uint8_t kGlyphTeeLeft = 0xB9;
// Neither divider routine writes this glyph; where two dividers meet, the later one overwrites the
// earlier, so a caller has to place the cross.
constexpr uint8_t kGlyphCross = 0xCE;

void draw_frame(int top, int left, int bottom, int right, int attribute);
void draw_vertical_divider(int top, int column, int bottom, int attribute);
void draw_horizontal_divider(int row, int left, int right, int attribute);
void draw_window(int top, int left, int bottom, int right, int frame_attribute, int fill_attribute);
