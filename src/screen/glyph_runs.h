// The block and shade glyphs of code page 437 and runs of them, as the
// banners of the main screen and the title box are drawn.
#pragma once

#include <cstdint>

constexpr uint8_t kGlyphFullBlock = 0xDB;
constexpr uint8_t kGlyphDarkShade = 0xB2;
constexpr uint8_t kGlyphMediumShade = 0xB1;
constexpr uint8_t kGlyphLightShade = 0xB0;

struct GlyphRun {
    uint8_t character;
    int attribute;
    int count;
};

// put_char of every run in turn, from the cursor rightwards.
void put_runs(const GlyphRun* runs, int count);

template <int N>
void put_runs(const GlyphRun (&runs)[N]) {
    put_runs(runs, N);
}
