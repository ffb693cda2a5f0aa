// The text-mode video adapter: mode 3 (colour, pages 0-3) or mode 7
// (monochrome, one page whose memory is the display memory at B000h).
#pragma once

#include <cstdint>

namespace pc {

class Video {
public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;
    static constexpr int kPageBytes = 4096;
    static constexpr int kCellBytes = kRows * kColumns * 2;

    explicit Video(bool monochrome);

    uint8_t mode() const { return monochrome_ ? 7 : 3; }
    bool monochrome() const { return monochrome_; }
    int page_count() const { return monochrome_ ? 1 : 4; }

    void set_cursor(uint8_t page, uint8_t row, uint8_t column);
    uint16_t cursor(uint8_t page) const;
    void set_cursor_shape(uint8_t start, uint8_t end);
    bool cursor_visible() const;
    uint8_t cursor_start() const { return cursor_start_; }
    uint8_t cursor_end() const { return cursor_end_; }
    void scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                   uint8_t right);
    uint16_t read_cell(uint8_t page) const;
    void write_cell(uint8_t page, uint8_t character, uint8_t attribute, uint16_t count);
    void select_page(uint8_t page);
    uint8_t active_page() const { return active_; }

    // A page's memory: character, attribute pairs, row by row.
    uint8_t* page_memory(uint8_t page);
    const uint8_t* page_memory(uint8_t page) const;
    // Cell accessors for tests and the display.
    uint8_t character_at(uint8_t page, int row, int column) const;
    uint8_t attribute_at(uint8_t page, int row, int column) const;

private:
    uint8_t clamp_page(uint8_t page) const;

    bool monochrome_;
    uint8_t active_ = 0;
    uint8_t memory_[4][kPageBytes];
    uint8_t cursor_row_[4] = {};
    uint8_t cursor_column_[4] = {};
    uint8_t cursor_start_;
    uint8_t cursor_end_;
};

}  // namespace pc
