// PC attributes on terminals of each kind: the colour pair and video
// attributes that show them, and the pairs the console sets up.
#include <gtest/gtest.h>

#include "host/colours.h"

namespace {

using host::CellStyle;
using host::TerminalColours;

const TerminalColours kRich{256, 65536};
const TerminalColours kEightColours{8, 64};
const TerminalColours kNoColours{0, 0};

TEST(Colours, PcColourNumbersInTerminalOrder) {
    // PC 1 is blue, 4 red, 6 brown (the terminal's yellow), 14 yellow.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(host::pc_to_terminal_colour(pc), expected[pc]) << "PC colour " << pc;
        EXPECT_EQ(host::terminal_to_pc_colour(expected[pc]), pc);
    }
    EXPECT_EQ(host::pc_to_terminal_colour(16), -1);
    EXPECT_EQ(host::terminal_to_pc_colour(-1), -1);
}

// The colours a style stands for on a terminal, to compare with the PC's.
struct Shown {
    int fg, bg;
    bool bold, blink;
};

Shown shown(uint8_t attribute, const TerminalColours& t) {
    const CellStyle s = host::style_for_attribute(attribute, false, t);
    int fg = -1, bg = -1;
    if (s.pair > 0) host::pair_colours(t, s.pair, &fg, &bg);
    return {fg, bg, s.bold, s.blink};
}

struct AttributeCase {
    uint8_t attribute;
    Shown rich;   // 16 colours
    Shown eight;  // 8 colours, bright as bold
};

const AttributeCase kAttributeCases[] = {
    {0x07, {7, 0, false, false}, {7, 0, false, false}},
    {0x5E, {11, 5, false, false}, {3, 5, true, false}},   // yellow on magenta: the selection bar
    {0x02, {2, 0, false, false}, {2, 0, false, false}},
    {0x01, {4, 0, false, false}, {4, 0, false, false}},   // blue
    {0x74, {1, 7, false, false}, {1, 7, false, false}},   // red on light grey
    {0x06, {3, 0, false, false}, {3, 0, false, false}},   // brown
    {0xC7, {7, 1, false, true}, {7, 1, false, true}},     // light grey on red, blinking
    {0x1F, {15, 4, false, false}, {7, 4, true, false}},   // white on blue
    {0x0A, {10, 0, false, false}, {2, 0, true, false}},   // light green
};

TEST(Colours, AttributesOnColourTerminals) {
    for (const AttributeCase& c : kAttributeCases) {
        const Shown r = shown(c.attribute, kRich);
        const Shown e = shown(c.attribute, kEightColours);
        EXPECT_EQ(r.fg, c.rich.fg) << std::hex << int(c.attribute);
        EXPECT_EQ(r.bg, c.rich.bg) << std::hex << int(c.attribute);
        EXPECT_EQ(r.bold, c.rich.bold) << std::hex << int(c.attribute);
        EXPECT_EQ(r.blink, c.rich.blink) << std::hex << int(c.attribute);
        EXPECT_EQ(e.fg, c.eight.fg) << std::hex << int(c.attribute);
        EXPECT_EQ(e.bg, c.eight.bg) << std::hex << int(c.attribute);
        EXPECT_EQ(e.bold, c.eight.bold) << std::hex << int(c.attribute);
        EXPECT_EQ(e.blink, c.eight.blink) << std::hex << int(c.attribute);
    }
}

// Every attribute byte gets a pair the console has set up; on a 64-pair
// terminal no pair number reaches 64.
TEST(Colours, EveryAttributeHasAPairThatExists) {
    for (const TerminalColours& t : {kRich, kEightColours, TerminalColours{16, 256}, TerminalColours{16, 64}}) {
        const int pairs = host::colour_pair_count(t);
        ASSERT_GT(pairs, 0);
        EXPECT_LT(pairs, t.pairs);
        for (int a = 0; a < 256; ++a) {
            const CellStyle s = host::style_for_attribute(static_cast<uint8_t>(a), false, t);
            EXPECT_GE(s.pair, 1) << a;
            EXPECT_LE(s.pair, pairs) << a;
        }
    }
    // The one combination a 64-pair terminal lacks: light grey on light grey,
    // which shows as blank grey.
    const CellStyle s = host::style_for_attribute(0x77, false, kEightColours);
    int fg, bg;
    host::pair_colours(kEightColours, s.pair, &fg, &bg);
    EXPECT_EQ(bg, 7);
    EXPECT_TRUE(s.invisible);
}

struct MonoCase {
    uint8_t attribute;
    bool bold, blink, reverse, underline, invisible;
};

// A monochrome machine's attributes as the monochrome adapter shows them.
const MonoCase kMonochromeAdapter[] = {
    {0x07, false, false, false, false, false},
    {0x70, false, false, true, false, false},
    {0x0F, true, false, false, false, false},
    {0x01, false, false, false, true, false},
    {0x09, true, false, false, true, false},
    {0x00, false, false, false, false, true},
    {0x87, false, true, false, false, false},
    {0xF0, false, true, true, false, false},
};

TEST(Colours, MonochromeMachineOnAnyTerminal) {
    for (const TerminalColours& t : {kRich, kNoColours}) {
        for (const MonoCase& c : kMonochromeAdapter) {
            const CellStyle s = host::style_for_attribute(c.attribute, true, t);
            EXPECT_EQ(s.pair, 0) << std::hex << int(c.attribute);
            EXPECT_EQ(s.bold, c.bold) << std::hex << int(c.attribute);
            EXPECT_EQ(s.blink, c.blink) << std::hex << int(c.attribute);
            EXPECT_EQ(s.reverse, c.reverse) << std::hex << int(c.attribute);
            EXPECT_EQ(s.underline, c.underline) << std::hex << int(c.attribute);
            EXPECT_EQ(s.invisible, c.invisible) << std::hex << int(c.attribute);
        }
    }
}

TEST(Colours, ColourPictureWithoutColours) {
    // Light backgrounds in reverse, bright text bold, so bars stay visible.
    EXPECT_TRUE(host::style_for_attribute(0x5E, false, kNoColours).reverse);
    EXPECT_TRUE(host::style_for_attribute(0x5E, false, kNoColours).bold);
    EXPECT_FALSE(host::style_for_attribute(0x02, false, kNoColours).reverse);
    EXPECT_EQ(host::style_for_attribute(0x02, false, kNoColours).pair, 0);
    EXPECT_FALSE(host::can_show_colours(kNoColours));
    EXPECT_FALSE(host::can_show_colours(TerminalColours{8, 8}));
}

}  // namespace
