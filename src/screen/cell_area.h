// A rectangle of the screen's cells put aside and given back: what a small
// window drawn over a screen that goes on changing covers, so that closing
// it leaves that screen exactly as it was.
#pragma once

#include <cstdint>

class CellArea {
public:
    static constexpr int kMaxCells = 25 * 80;

    // Takes the cells of rows top..bottom, columns left..right (inclusive)
    // on the page screen operations name now.
    void save(int top, int left, int bottom, int right);
    // Writes them back where they were taken, the cursor left where it is.
    void restore() const;
    // Whether the page they were taken from, named by screen operations
    // now, shows exactly these cells there.
    bool shown() const;
    bool empty() const { return count_ == 0; }
    void clear() { count_ = 0; }

private:
    int page_ = 0;
    int top_ = 0;
    int left_ = 0;
    int rows_ = 0;
    int columns_ = 0;
    int count_ = 0;
    uint16_t cells_[kMaxCells] = {};  // attribute << 8 | character, by rows
};
