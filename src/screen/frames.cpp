/*
 * Draws double-line frames and dividers as glyph runs on the current page, each placed by
 * glyphs_at. A window is a cleared inside plus a frame; dividers go over a frame that is already
 * there.
 */
#include "screen/frames.h"

#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "screen/text.h"

namespace {

// count copies of a glyph from (row, column) rightwards; the cursor ends on
// the first of them.
void glyphs_at(int row, int column, uint8_t glyph, int attribute, int count) {
    set_cursor(row, column);
    pc::video_write_cell(static_cast<uint8_t>(current_page), glyph, static_cast<uint8_t>(attribute),
                         static_cast<uint16_t>(count));
}

}  // namespace

void draw_frame(int top, int left, int bottom, int right, int attribute) {
    for (int row = top + 1; row <= bottom - 1; ++row) {
        glyphs_at(row, left, kGlyphVertical, attribute, 1);
        glyphs_at(row, right, kGlyphVertical, attribute, 1);
    }
    const int run = right - left - 1;
    // The count is cast to 16 bits unsigned, so a run of -1 would become 65535 cells; columns 24
    // and 56 give 31.
    if (run >= 1) {
        glyphs_at(top, left + 1, kGlyphHorizontal, attribute, run);
        glyphs_at(bottom, left + 1, kGlyphHorizontal, attribute, run);
    }
    glyphs_at(top, left, kGlyphTopLeft, attribute, 1);
    glyphs_at(top, right, kGlyphTopRight, attribute, 1);
    glyphs_at(bottom, left, kGlyphBottomLeft, attribute, 1);
    glyphs_at(bottom, right, kGlyphBottomRight, attribute, 1);
}

// Call it after draw_frame: the tees replace frame cells on the top and bottom rows, and a later
// frame would overwrite them.
void draw_vertical_divider(int top, int column, int bottom, int attribute) {
    glyphs_at(top, column, kGlyphTeeDown, attribute, 1);
    for (int row = top + 1; row <= bottom - 1; ++row) glyphs_at(row, column, kGlyphVertical, attribute, 1);
    glyphs_at(bottom, column, kGlyphTeeUp, attribute, 1);
}

void draw_horizontal_divider(int row, int left, int right, int attribute) {
    glyphs_at(row, left, kGlyphTeeRight, attribute, 1);
    const int run = right - left - 1;
    if (run >= 1) glyphs_at(row, left + 1, kGlyphHorizontal, attribute, run);
    glyphs_at(row, right, kGlyphTeeLeft, attribute, 1);
}

void draw_window(int top, int left, int bottom, int right, int frame_attribute, int fill_attribute) {
    // The limits given are those of the frame: 11, 24, 15, 56 clears rows 12 to 14 and columns 25
    // to 55.
    clear_window(top + 1, left + 1, bottom - 1, right - 1, fill_attribute);
    draw_frame(top, left, bottom, right, frame_attribute);
}
