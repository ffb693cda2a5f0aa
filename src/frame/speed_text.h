// The text of a transfer speed, as the Options screens show it.
#pragma once

#include <cstdint>

// Writes the speed text of a divisor at the cursor ("Unknown" for a divisor
// that is no transfer speed).
void speed_text(int16_t divisor, int attribute);
