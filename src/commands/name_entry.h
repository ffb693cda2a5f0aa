// A name typed by the operator in a name-entry window.
#pragma once

// Up to 12 characters and the NUL.
constexpr int kEnteredNameSize = 13;

// Draws the window with show_window, reads the name with the cursor shown:
// 0 on Enter (the name may be empty), -1 on Esc.
int enter_name(void (*show_window)(), char* name);
