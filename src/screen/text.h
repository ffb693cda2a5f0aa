// Cursor and text on the 80 x 25 screen, through the BIOS video service.
#pragma once

#include <cstdint>

void set_cursor(int row, int column);
// Row in the high byte, column in the low byte.
int get_cursor();
void put_char(int character, int attribute, int count);
void put_string(const char* text, int attribute);
void clear_screen();
void clear_window(int top, int left, int bottom, int right, int attribute);
void show_cursor();
void hide_cursor();

enum CursorSlot { kProgramSlot = 0, kOverlaySlot = 1 };
void save_cursor(CursorSlot slot);
void restore_cursor(CursorSlot slot);
// Both saved cursors at the top left.
void reset_cursor_slots();
