#include "screen/cell_area.h"

#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "screen/text.h"

namespace {

uint16_t cell_at(int page, int row, int column) {
    pc::video_set_cursor(static_cast<uint8_t>(page), static_cast<uint8_t>(row), static_cast<uint8_t>(column));
    return pc::video_read_cell(static_cast<uint8_t>(page));
}

}  // namespace

void CellArea::save(int top, int left, int bottom, int right) {
    count_ = 0;
    if (top < 0 || left < 0 || bottom > 24 || right > 79 || top > bottom || left > right) return;
    const int cursor = get_cursor();
    page_ = current_page;
    top_ = top;
    left_ = left;
    rows_ = bottom - top + 1;
    columns_ = right - left + 1;
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) cells_[count_++] = cell_at(page_, top_ + r, left_ + c);
    }
    set_cursor(cursor >> 8, cursor & 0xFF);
}

void CellArea::restore() const {
    if (count_ == 0) return;
    const uint8_t page = static_cast<uint8_t>(page_);
    const uint16_t cursor = pc::video_get_cursor(page);
    for (int i = 0; i < count_; ++i) {
        pc::video_set_cursor(page, static_cast<uint8_t>(top_ + i / columns_), static_cast<uint8_t>(left_ + i % columns_));
        pc::video_write_cell(page, static_cast<uint8_t>(cells_[i] & 0xFF), static_cast<uint8_t>(cells_[i] >> 8), 1);
    }
    pc::video_set_cursor(page, static_cast<uint8_t>(cursor >> 8), static_cast<uint8_t>(cursor & 0xFF));
}

bool CellArea::shown() const {
    if (count_ == 0 || page_ != current_page) return false;
    const uint16_t cursor = pc::video_get_cursor(static_cast<uint8_t>(page_));
    bool same = true;
    for (int i = 0; i < count_ && same; ++i) same = cell_at(page_, top_ + i / columns_, left_ + i % columns_) == cells_[i];
    pc::video_set_cursor(static_cast<uint8_t>(page_), static_cast<uint8_t>(cursor >> 8), static_cast<uint8_t>(cursor & 0xFF));
    return same;
}
