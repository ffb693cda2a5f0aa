// The video adapter through the BIOS calls: pages with a cursor each, the
// monochrome display memory, cursor shapes, scrolling a window up, and
// reading and writing a character with its attribute.
#include <gtest/gtest.h>

#include <string>

#include "pc/pc.h"
#include "support/fake_pc.h"

namespace {

test::FakePcOptions colour() { return {}; }

test::FakePcOptions mono() {
    test::FakePcOptions options;
    options.monochrome = true;
    return options;
}

// Fills the active page with a letter per row ('A' on row 0, 'B' on row 1,
// ...), attribute 0x1E.
void fill_rows(uint8_t page) {
    for (uint8_t row = 0; row < 25; ++row) {
        pc::video_set_cursor(page, row, 0);
        pc::video_write_cell(page, static_cast<uint8_t>('A' + row), 0x1E, 80);
    }
}

TEST(VideoModes, ColourHasFourPagesMonochromeOne) {
    {
        test::FakePc fake(colour());
        EXPECT_EQ(pc::video_get_mode(), 3);
        for (uint8_t page = 0; page < 4; ++page) {
            pc::video_select_page(page);
            EXPECT_EQ(fake.video().active_page(), page);
        }
        pc::video_select_page(4);  // no such page: the active one stays
        EXPECT_EQ(fake.video().active_page(), 3);
    }
    {
        test::FakePc fake(mono());
        EXPECT_EQ(pc::video_get_mode(), 7);
        pc::video_select_page(1);
        EXPECT_EQ(fake.video().active_page(), 0);
    }
}

TEST(VideoPages, EachPageKeepsItsOwnCellsAndCursor) {
    test::FakePc fake;
    for (uint8_t page = 0; page < 4; ++page) {
        pc::video_set_cursor(page, static_cast<uint8_t>(page + 1), static_cast<uint8_t>(10 * page));
        pc::video_write_cell(page, static_cast<uint8_t>('0' + page), static_cast<uint8_t>(0x10 + page), 1);
    }
    for (uint8_t page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(pc::video_get_cursor(page), (page + 1) << 8 | 10 * page);
        EXPECT_EQ(pc::video_read_cell(page), (0x10 + page) << 8 | ('0' + page));
        // Nothing written on the other pages at this place.
        const uint8_t other = static_cast<uint8_t>((page + 1) % 4);
        EXPECT_EQ(fake.video().character_at(other, page + 1, 10 * page), ' ');
    }
}

TEST(VideoMemory, MonochromeDisplayMemoryIsThePageShown) {
    test::FakePc fake(mono());
    uint8_t* memory = pc::mono_display_memory();
    // Row 2, column 5: offset (2 * 80 + 5) * 2.
    memory[(2 * 80 + 5) * 2] = 0xDB;
    memory[(2 * 80 + 5) * 2 + 1] = 0x70;
    pc::video_set_cursor(0, 2, 5);
    EXPECT_EQ(pc::video_read_cell(0), 0x70DB);
    pc::video_set_cursor(0, 24, 79);
    pc::video_write_cell(0, 'z', 0x0F, 1);
    EXPECT_EQ(memory[(24 * 80 + 79) * 2], 'z');
    EXPECT_EQ(memory[(24 * 80 + 79) * 2 + 1], 0x0F);
}

TEST(VideoCells, WriteWithACountRunsOnToTheNextRowsAndLeavesTheCursor) {
    test::FakePc fake;
    pc::video_set_cursor(0, 3, 78);
    pc::video_write_cell(0, 0xCD, 0x4E, 5);
    EXPECT_EQ(pc::video_get_cursor(0), 3 << 8 | 78);
    EXPECT_EQ(fake.text_at(3, 76, 4, 0), "  \xCD\xCD");
    EXPECT_EQ(fake.text_at(4, 0, 4, 0), "\xCD\xCD\xCD ");
    EXPECT_EQ(fake.attribute_at(4, 2, 0), 0x4E);
    EXPECT_EQ(fake.attribute_at(4, 3, 0), 0x07);
    // A count past the page's end stops at its last cell.
    pc::video_set_cursor(0, 24, 78);
    pc::video_write_cell(0, 'x', 0x07, 1000);
    EXPECT_EQ(fake.text_at(24, 77, 3, 0), " xx");
    // Count 0 writes nothing.
    pc::video_set_cursor(0, 10, 10);
    pc::video_write_cell(0, 'q', 0x07, 0);
    EXPECT_EQ(pc::video_read_cell(0), 0x0720);
}

TEST(VideoCursor, ShapeBit5HidesTheCursor) {
    {
        test::FakePc fake(colour());
        EXPECT_EQ(fake.video().cursor_start(), 6);
        EXPECT_EQ(fake.video().cursor_end(), 7);
        EXPECT_TRUE(fake.video().cursor_visible());
        pc::video_set_cursor_shape(0x20, 0x00);
        EXPECT_FALSE(fake.video().cursor_visible());
        pc::video_set_cursor_shape(0, 7);
        EXPECT_TRUE(fake.video().cursor_visible());
    }
    {
        test::FakePc fake(mono());
        EXPECT_EQ(fake.video().cursor_start(), 12);
        EXPECT_EQ(fake.video().cursor_end(), 13);
    }
}

struct ScrollCase {
    const char* name;
    uint8_t lines;
    uint8_t top, left, bottom, right;
    // What rows 4..8 hold in columns 9..11 afterwards ('.' for a blank in
    // the new attribute).
    const char* rows[5];
};

class VideoScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(VideoScroll, MovesTheWindowUpAndBlanksWhatItUncovers) {
    const ScrollCase& c = GetParam();
    test::FakePc fake;
    pc::video_select_page(1);
    fill_rows(1);
    pc::video_scroll_up(c.lines, 0x5F, c.top, c.left, c.bottom, c.right);
    for (int i = 0; i < 5; ++i) {
        const int row = 4 + i;
        for (int k = 0; k < 3; ++k) {
            const int column = 9 + k;
            const char want = c.rows[i][k];
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
            if (want == '.') {
                EXPECT_EQ(fake.video().character_at(1, row, column), ' ');
                EXPECT_EQ(fake.video().attribute_at(1, row, column), 0x5F);
            } else {
                EXPECT_EQ(fake.video().character_at(1, row, column), want);
                EXPECT_EQ(fake.video().attribute_at(1, row, column), 0x1E);
            }
        }
    }
    // The other pages are not touched.
    EXPECT_EQ(fake.video().character_at(0, 5, 10), ' ');
    EXPECT_EQ(fake.video().attribute_at(0, 5, 10), 0x07);
}

// The window is rows 5..7, column 10 (corners inclusive); rows 4..8 hold
// E, F, G, H, I before.
INSTANTIATE_TEST_SUITE_P(
    Windows, VideoScroll,
    ::testing::Values(ScrollCase{"blank_all", 0, 5, 10, 7, 10, {"EEE", "F.F", "G.G", "H.H", "III"}},
                      ScrollCase{"one_line", 1, 5, 10, 7, 10, {"EEE", "FGF", "GHG", "H.H", "III"}},
                      ScrollCase{"two_lines", 2, 5, 10, 7, 10, {"EEE", "FHF", "G.G", "H.H", "III"}},
                      ScrollCase{"lines_past_height", 9, 5, 10, 7, 10, {"EEE", "F.F", "G.G", "H.H", "III"}},
                      ScrollCase{"one_cell", 0, 6, 11, 6, 11, {"EEE", "FFF", "GG.", "HHH", "III"}},
                      ScrollCase{"beyond_the_screen_clipped", 0, 8, 9, 200, 200, {"EEE", "FFF", "GGG", "HHH", "..."}},
                      ScrollCase{"upside_down_does_nothing", 0, 7, 10, 5, 10, {"EEE", "FFF", "GGG", "HHH", "III"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
