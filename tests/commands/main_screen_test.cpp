// The main screen as start-up draws it, cell by cell where it matters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

constexpr uint8_t kAccent = 0x01;
constexpr uint8_t kMenuText = 0x0E;
constexpr uint8_t kCaption = 0x06;
constexpr uint8_t kBar = 0x5E;

struct Glyph {
    int row, column;
    uint8_t glyph;
};

// Frame corners and edges, the T-junctions where dividers meet lines, the
// two crosses.
const Glyph kGlyphs[] = {
    {0, 0, 0xC9},   {0, 79, 0xBB},  {23, 0, 0xC8},  {23, 79, 0xBC},  {0, 1, 0xCD},   {1, 0, 0xBA},
    {1, 79, 0xBA},  {22, 0, 0xBA},  {23, 1, 0xCD},  {0, 24, 0xCB},   {1, 24, 0xBA},  {2, 24, 0xCA},
    {0, 56, 0xCB},  {1, 56, 0xBA},  {2, 56, 0xCA},  {2, 0, 0xCC},    {2, 1, 0xCD},   {2, 79, 0xB9},
    {2, 20, 0xCB},  {3, 20, 0xBA},  {11, 20, 0xBA}, {12, 20, 0xCA},  {7, 0, 0xCC},   {7, 20, 0xCE},
    {7, 79, 0xB9},  {12, 0, 0xCC},  {12, 79, 0xB9}, {12, 40, 0xCB},  {13, 40, 0xBA}, {20, 40, 0xBA},
    {21, 40, 0xCE}, {22, 40, 0xBA}, {23, 40, 0xCA}, {21, 0, 0xCC},   {21, 79, 0xB9}, {21, 1, 0xCD},
    {12, 1, 0xCD},  {7, 78, 0xCD},
};

struct Text {
    int row, column;
    const char* text;
};

// Every item's text, and the two group labels.
const Text kItemTexts[] = {
    {4, 7, "Copy"},
    {9, 7, "Print"},
    {4, 30, "Local to Remote         Local to Local"},
    {5, 30, "Remote to Local         Remote to Remote"},
    {9, 30, "Local to Remote         Local to Local"},
    {10, 30, "Remote to Local         Remote to Remote"},
    {14, 10, "Directory    - Local"},
    {14, 50, "Directory    - Remote"},
    {15, 10, "Make Dir     - Local"},
    {15, 50, "Make Dir     - Remote"},
    {16, 10, "Remove Dir   - Local"},
    {16, 50, "Remove Dir   - Remote"},
    {17, 10, "Erase        - Local"},
    {17, 50, "Erase        - Remote"},
    {18, 10, "Locate       - Local"},
    {18, 50, "Locate       - Remote"},
    {19, 10, "Options      - Local"},
    {22, 10, "Quit Prog    - Local"},
    {22, 50, "Quit Prog    - Remote"},
};

std::string attributes(test::FakePc& fake, int row, int column, int length) {
    std::string out;
    for (int c = column; c < column + length; ++c) out += static_cast<char>(fake.attribute_at(row, c));
    return out;
}

TEST_F(MenuTest, FramesDividersAndCrossesInTheAccentRole) {
    start();
    ASSERT_EQ(fake().video().active_page(), 1) << "the main screen is on the program's own page";
    for (const Glyph& g : kGlyphs) {
        SCOPED_TRACE(testing::Message() << "cell " << g.row << "," << g.column);
        EXPECT_EQ(fake().video().character_at(1, g.row, g.column), g.glyph);
        EXPECT_EQ(fake().attribute_at(g.row, g.column), kAccent);
    }
    // Interior in attribute 7; row 24 left blank.
    EXPECT_EQ(fake().text_at(3, 1, 19), std::string(19, ' '));
    EXPECT_EQ(fake().attribute_at(3, 1), 0x07);
    EXPECT_EQ(fake().row_text(24), std::string(80, ' '));
    EXPECT_FALSE(fake().video().cursor_visible());
}

TEST_F(MenuTest, EveryItemTextAtItsPlaceInMenuText) {
    start();
    for (const Text& t : kItemTexts) {
        SCOPED_TRACE(t.text);
        const int length = static_cast<int>(std::string(t.text).size());
        EXPECT_EQ(fake().text_at(t.row, t.column, length), t.text);
        // The first item and its label carry the bar; all the rest menu_text.
        for (int c = t.column; c < t.column + length; ++c) {
            const bool barred = (t.row == 4 && c >= 30 && c < 45) || (t.row == 4 && c >= 7 && c < 11);
            EXPECT_EQ(fake().attribute_at(t.row, c), barred ? kBar : kMenuText) << "column " << c;
        }
    }
    EXPECT_EQ(current_item, 1);
}

TEST_F(MenuTest, PortCaptionAndMainMenuCaption) {
    start();
    settings.port = 3;
    draw_port_caption();
    EXPECT_EQ(fake().text_at(1, 7, 11), "Comm Port 3");
    EXPECT_EQ(attributes(fake(), 1, 7, 11), std::string(11, static_cast<char>(kCaption)));
    EXPECT_EQ(fake().text_at(1, 63, 9), "Main Menu");
    EXPECT_EQ(attributes(fake(), 1, 63, 9), std::string(9, static_cast<char>(kCaption)));
}

TEST_F(MenuTest, ColourBannerBlocksAndColours) {
    start();
    const std::string glyphs = "\xDB\xDB\xDB\xDB\xDB\xDB* Z A N T H I R *\xDB\xDB\xDB\xDB\xDB\xDB";
    const std::vector<uint8_t> colours = {4, 4, 7, 7, 1, 1, 6, 6, 14, 14, 14, 14, 14, 14, 14,
                                          14, 14, 14, 14, 14, 14, 6, 6, 1, 1, 7, 7, 4, 4};
    ASSERT_EQ(glyphs.size(), 29u);
    EXPECT_EQ(fake().text_at(1, 26, 29), glyphs);
    for (int i = 0; i < 29; ++i) EXPECT_EQ(fake().attribute_at(1, 26 + i), colours[i]) << "column " << 26 + i;
}

TEST_F(MenuTest, MonochromeBannerInShadesAndReverseBar) {
    test::FakePcOptions mono;
    mono.monochrome = true;
    start(mono);
    EXPECT_EQ(fake().video().active_page(), 0);
    EXPECT_EQ(fake().text_at(1, 26, 29), "\xDB\xB2\xB2\xB1\xB1\xB0\xB0 Z A N T H I R \xB0\xB0\xB1\xB1\xB2\xB2\xDB");
    EXPECT_EQ(attributes(fake(), 1, 26, 29), std::string(29, '\x07'));
    EXPECT_EQ(attributes(fake(), 4, 30, 15), std::string(15, '\x70'));
    EXPECT_EQ(attributes(fake(), 4, 7, 4), std::string(4, '\x70'));
    EXPECT_EQ(fake().attribute_at(4, 45), 0x07);
    EXPECT_EQ(fake().attribute_at(0, 0), 0x07);
    EXPECT_EQ(fake().video().character_at(0, 21, 40), 0xCE);
}

}  // namespace
