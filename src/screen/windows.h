// Windows in the operator's chosen style: regular, sliding or shadow.
#pragma once

#include <cstdint>

enum WindowStyle : int16_t { kWindowRegular = 0, kWindowSliding = 1, kWindowShadow = 2 };

void open_styled_window(int top, int left, int bottom, int right, int frame_attribute,
                        int fill_attribute);

// The style windows open in, as the settings give it (any other value
// opens nothing).
void set_window_style(int16_t style);
// Sliding.
void reset_window_style();
