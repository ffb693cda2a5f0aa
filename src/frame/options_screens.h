// The entries of the Options menu and the pieces their screens share.
#pragma once

#include <cstdint>

#include "screen/key_input.h"

// The entries, numbered as the menu shows them.
void view_options();
void auto_port_select();
void manual_port_select();
void transfer_baud_rate();
void transfer_method_menu();
void sound_method_menu();
void window_method_menu();
void default_options();
void save_options();

inline bool leave_key(int c) { return c == kEnterChar || c == kEscChar; }
// Reads keys until Enter or Esc (-1) or one of "1" to the count-th digit
// (0 for "1"); every other key is ignored.
int read_option_choice(int count);

// Opens an option screen on a new overlay with its window.
void open_option_screen(int top, int left, int bottom, int right);
// An option screen of choices: window rows top to bottom, columns 24 to
// 56; its title on the row below the top, between dividers two and four
// rows below the top.
void open_choice_screen(int top, int bottom, int title_column, const char* title);
// Replaces the option screen by a note on the same overlay.
void open_option_note(int top, int left, int bottom, int right);
// Back to the Options menu as it was.
void close_option_screen();

void option_text(int row, int column, const char* text);
// The digit of a port number at the cursor.
void option_port_digit(int port);
// The closing line of a note.
void press_any_key_line(int row);
