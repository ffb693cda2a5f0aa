/*
 * Keeps the text screen as pages of character and attribute pairs, each page with its own cursor.
 * Reading and writing a cell work at the cursor of the given page, while scrolling works on the
 * active page, so select_page decides what a scroll changes. Nothing is drawn here: the class only
 * changes memory, which others read through page_memory().
 */
#include "pc/video.h"

#include <cstring>

namespace pc {

Video::Video(bool monochrome)
    : monochrome_(monochrome),
      cursor_start_(monochrome ? 12 : 6),
      cursor_end_(monochrome ? 13 : 7) {
    for (auto& page : memory_) {
        for (int i = 0; i < kPageBytes; i += 2) {
            page[i] = ' ';
            page[i + 1] = 0x07;
        }
    }
}

// Keeps page numbers inside the per-page arrays: one that is too high falls back to page 0.
uint8_t Video::clamp_page(uint8_t page) const {
    return page < page_count() ? page : 0;
}

void Video::set_cursor(uint8_t page, uint8_t row, uint8_t column) {
    page = clamp_page(page);
    // The position is stored unchecked and may lie off the screen; read_cell and write_cell each
    // handle that.
    cursor_row_[page] = row;
    cursor_column_[page] = column;
}

uint16_t Video::cursor(uint8_t page) const {
    page = clamp_page(page);
    return static_cast<uint16_t>(cursor_row_[page] << 8 | cursor_column_[page]);
}

void Video::set_cursor_shape(uint8_t start, uint8_t end) {
    cursor_start_ = start;
    cursor_end_ = end;
}

// Bit 5 of the start line turns the cursor off, as on the real adapter.
bool Video::cursor_visible() const {
    return !(cursor_start_ & 0x20);
}

void Video::scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                      uint8_t right) {
    // Clipping comes first so that the cell indexes below stay inside the page. A window wholly
    // below the screen then has top greater than bottom and is dropped.
    if (bottom >= kRows) bottom = kRows - 1;
    if (right >= kColumns) right = kColumns - 1;
    if (top > bottom || left > right) return;
    uint8_t* mem = memory_[active_];
    const int height = bottom - top + 1;
    // Zero lines, or as many as the window holds, blank it entirely, since every source row then
    // falls past the bottom.
    if (lines == 0 || lines >= height) lines = static_cast<uint8_t>(height);
    // Going downwards is essential: each source row lies below its target and is copied before
    // being overwritten. For rows 2 to 5 and one line, row 2 takes row 3, and row 5 becomes blank.
    for (int row = top; row <= bottom; ++row) {
        const int source = row + lines;
        for (int column = left; column <= right; ++column) {
            uint8_t* cell = &mem[(row * kColumns + column) * 2];
            if (source <= bottom) {
                const uint8_t* from = &mem[(source * kColumns + column) * 2];
                cell[0] = from[0];
                cell[1] = from[1];
            } else {
                cell[0] = ' ';
                cell[1] = attribute;
            }
        }
    }
}

uint16_t Video::read_cell(uint8_t page) const {
    page = clamp_page(page);
    // An off-screen cursor reads the nearest edge cell, whereas write_cell does nothing there.
    const int row = cursor_row_[page] < kRows ? cursor_row_[page] : kRows - 1;
    const int column = cursor_column_[page] < kColumns ? cursor_column_[page] : kColumns - 1;
    const uint8_t* cell = &memory_[page][(row * kColumns + column) * 2];
    return static_cast<uint16_t>(cell[1] << 8 | cell[0]);
}

void Video::write_cell(uint8_t page, uint8_t character, uint8_t attribute, uint16_t count) {
    page = clamp_page(page);
    if (cursor_row_[page] >= kRows || cursor_column_[page] >= kColumns) return;
    int index = cursor_row_[page] * kColumns + cursor_column_[page];
    // The run continues from the end of a row onto the next and stops at the end of the page. On
    // 80 by 25 cells, five copies from row 24, column 78 write only two.
    for (uint16_t i = 0; i < count && index < kRows * kColumns; ++i, ++index) {
        memory_[page][index * 2] = character;
        memory_[page][index * 2 + 1] = attribute;
    }
}

void Video::select_page(uint8_t page) {
    // An invalid page leaves the active one in place instead of falling back to page 0.
    if (page < page_count()) active_ = page;
}

uint8_t* Video::page_memory(uint8_t page) {
    return memory_[clamp_page(page)];
}

const uint8_t* Video::page_memory(uint8_t page) const {
    return memory_[clamp_page(page)];
}

// Row and column are not checked, so the caller must keep them on the screen.
uint8_t Video::character_at(uint8_t page, int row, int column) const {
    return page_memory(page)[(row * kColumns + column) * 2];
}

uint8_t Video::attribute_at(uint8_t page, int row, int column) const {
    return page_memory(page)[(row * kColumns + column) * 2 + 1];
}

}  // namespace pc
