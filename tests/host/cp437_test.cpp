// Code page 437 glyphs: the frames, blocks and shades the screens are made
// of, the picture characters below 0x20, and the way back from Unicode.
#include <gtest/gtest.h>

#include <set>

#include "host/cp437.h"

namespace {

struct Glyph {
    uint8_t byte;
    uint32_t code_point;
};

// The glyphs the program draws with, and a sample from every other region.
const Glyph kGlyphs[] = {
    // Double-line frames and dividers.
    {0xBA, 0x2551}, {0xCD, 0x2550}, {0xC9, 0x2554}, {0xBB, 0x2557}, {0xC8, 0x255A}, {0xBC, 0x255D},
    {0xCB, 0x2566}, {0xCA, 0x2569}, {0xCC, 0x2560}, {0xB9, 0x2563}, {0xCE, 0x256C},
    // Single-line tree characters.
    {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC3, 0x251C}, {0xC0, 0x2514}, {0xDA, 0x250C}, {0xBF, 0x2510},
    {0xD9, 0x2518}, {0xC5, 0x253C}, {0xC2, 0x252C}, {0xC1, 0x2534}, {0xB4, 0x2524},
    // Mixed single and double lines.
    {0xB5, 0x2561}, {0xD6, 0x2553}, {0xD8, 0x256A}, {0xCF, 0x2567},
    // Shades and blocks.
    {0xB0, 0x2591}, {0xB1, 0x2592}, {0xB2, 0x2593}, {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDD, 0x258C},
    {0xDE, 0x2590}, {0xDF, 0x2580}, {0xFE, 0x25A0},
    // Picture characters in the control range, and 0x7F.
    {0x00, 0x0020}, {0x01, 0x263A}, {0x03, 0x2665}, {0x07, 0x2022}, {0x0D, 0x266A}, {0x10, 0x25BA},
    {0x1A, 0x2192}, {0x1B, 0x2190}, {0x1E, 0x25B2}, {0x1F, 0x25BC}, {0x7F, 0x2302},
    // ASCII stays ASCII.
    {0x20, 0x0020}, {0x41, 0x0041}, {0x5C, 0x005C}, {0x7E, 0x007E},
    // Letters, currency, Greek and mathematics.
    {0x80, 0x00C7}, {0x81, 0x00FC}, {0x9B, 0x00A2}, {0x9E, 0x20A7}, {0x9F, 0x0192}, {0xA8, 0x00BF},
    {0xA9, 0x2310}, {0xE0, 0x03B1}, {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xEC, 0x221E}, {0xF0, 0x2261},
    {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFC, 0x207F}, {0xFD, 0x00B2}, {0xFF, 0x00A0},
};

TEST(Cp437, GlyphsOfTheScreensAndEveryRegion) {
    for (const Glyph& g : kGlyphs) {
        EXPECT_EQ(host::cp437_to_unicode(g.byte), g.code_point) << "byte 0x" << std::hex << int(g.byte);
    }
}

// Every byte but 0 has a glyph of its own, so a screen read back from a
// terminal gives the bytes that were written.
TEST(Cp437, EveryByteComesBackFromItsGlyph) {
    std::set<uint32_t> seen;
    for (int byte = 1; byte < 256; ++byte) {
        const uint32_t cp = host::cp437_to_unicode(static_cast<uint8_t>(byte));
        EXPECT_TRUE(seen.insert(cp).second) << "two bytes share U+" << std::hex << cp;
        EXPECT_GE(cp, 0x20u) << "byte " << byte << " would be a control code";
        EXPECT_EQ(host::unicode_to_cp437(cp), byte);
    }
    EXPECT_EQ(host::unicode_to_cp437(0x20), 0x20);
}

TEST(Cp437, OtherCodePoints) {
    EXPECT_EQ(host::unicode_to_cp437(0x03B2), 0xE1);  // beta, as fonts give sharp s
    EXPECT_EQ(host::unicode_to_cp437(0x03BC), 0xE6);  // Greek mu for the micro sign
    EXPECT_EQ(host::unicode_to_cp437(0x20AC), -1);    // the euro sign came later
    EXPECT_EQ(host::unicode_to_cp437(0x0000), -1);
    EXPECT_EQ(host::unicode_to_cp437(0x1F600), -1);
}

}  // namespace
