// The Options menu (main menu item 19).
#pragma once

#include <cstdint>

// Writes the speed text of a divisor at the cursor.
void speed_text(int16_t divisor, int attribute);
void options_menu();
