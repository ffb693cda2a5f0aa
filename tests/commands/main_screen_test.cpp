// The main screen as start-up draws it, cell by cell where it matters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "support/main_screen_layout.h"

namespace {

constexpr uint8_t kAccent = 0x01;
constexpr uint8_t kMenuText = 0x0E;
constexpr uint8_t kCaption = 0x06;
// The low four bits of an attribute are the foreground and the bits above them the background, so
// the bar keeps the 0x0E of kMenuText and lays it over background 5.
constexpr uint8_t kBar = 0x5E;

using main_screen::Glyph;
using main_screen::kGlyphs;
using main_screen::kItemTexts;
using main_screen::Text;

// Packs one attribute byte per cell into a string, so a whole run can be compared at once with
// std::string(n, attribute). The end column is exclusive: column 7 with length 11 reads columns 7
// to 17.
std::string attributes(test::FakePc& fake, int row, int column, int length) {
    std::string out;
    for (int c = column; c < column + length; ++c) out += static_cast<char>(fake.attribute_at(row, c));
    return out;
}

TEST_F(MenuTest, FramesDividersAndCrossesInTheAccentRole) {
    start();
    // Stops the test on failure because the glyph reads below name page 1 outright; on another
    // page they would compare unrelated cells.
    ASSERT_EQ(fake().video().active_page(), 1) << "the main screen is on the program's own page";
    for (const Glyph& g : kGlyphs) {
        SCOPED_TRACE(testing::Message() << "cell " << g.row << "," << g.column);
        EXPECT_EQ(fake().video().character_at(1, g.row, g.column), g.code);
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
            // Both ranges are half-open: columns 30 to 44 and 7 to 10 of row 4, the same 15 and 4
            // cells that the monochrome test reads.
            const bool barred = (t.row == 4 && c >= 30 && c < 45) || (t.row == 4 && c >= 7 && c < 11);
            EXPECT_EQ(fake().attribute_at(t.row, c), barred ? kBar : kMenuText) << "column " << c;
        }
    }
    EXPECT_EQ(current_item, 1);
}

TEST_F(MenuTest, PortCaptionAndMainMenuCaption) {
    start();
    // The port changes after start-up and is handed down before the drawing call, so the caption
    // checked is one drawn from the new setting.
    settings.port = 3;
    hand_down_settings();
    draw_port_caption();
    EXPECT_EQ(fake().text_at(1, 7, 11), "Comm Port 3");
    EXPECT_EQ(attributes(fake(), 1, 7, 11), std::string(11, static_cast<char>(kCaption)));
    EXPECT_EQ(fake().text_at(1, 63, 9), "Main Menu");
    EXPECT_EQ(attributes(fake(), 1, 63, 9), std::string(9, static_cast<char>(kCaption)));
}

TEST_F(MenuTest, ColourBannerBlocksAndColours) {
    start();
    const std::string glyphs = "\xDB\xDB\xDB\xDB\xDB\xDB* Z A N T H I R *\xDB\xDB\xDB\xDB\xDB\xDB";
    // One entry per cell: 8 on the left, 13 of colour 14 for the spaced letters from Z to R, and 8
    // on the right. The innermost 6, 6 pairs therefore cover each asterisk and the space beside
    // it.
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
    // Still 29 cells, but the asterisks are gone: seven shade characters on each side stand where
    // the colour banner has six blocks and an asterisk.
    EXPECT_EQ(fake().text_at(1, 26, 29), "\xDB\xB2\xB2\xB1\xB1\xB0\xB0 Z A N T H I R \xB0\xB0\xB1\xB1\xB2\xB2\xDB");
    EXPECT_EQ(attributes(fake(), 1, 26, 29), std::string(29, '\x07'));
    EXPECT_EQ(attributes(fake(), 4, 30, 15), std::string(15, '\x70'));
    EXPECT_EQ(attributes(fake(), 4, 7, 4), std::string(4, '\x70'));
    // The first cell after the bar, which ends at column 44, so a bar drawn one cell too long
    // fails here.
    EXPECT_EQ(fake().attribute_at(4, 45), 0x07);
    EXPECT_EQ(fake().attribute_at(0, 0), 0x07);
    EXPECT_EQ(fake().video().character_at(0, 21, 40), 0xCE);
}

}  // namespace
