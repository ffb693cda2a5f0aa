// Code page 437: the PC's character set, every byte a glyph, and its
// Unicode form for drawing on a terminal and reading a terminal back.
#pragma once

#include <cstdint>

namespace host {

// The Unicode code point that shows the PC glyph of a byte. Byte 0 shows as
// a blank, as it does on the PC screen.
uint32_t cp437_to_unicode(uint8_t byte);

// The byte whose glyph is the code point, or -1 when code page 437 has none.
int unicode_to_cp437(uint32_t code_point);

}  // namespace host
