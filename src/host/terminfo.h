// The few terminfo look-ups the console needs, kept apart because the
// terminfo header defines macros (lines, columns, bell ...) that clash with
// ordinary names.
#pragma once

namespace host {

// Whether the terminal type that TERM names can show colours (at least 8,
// with a way to set them), as set up for the descriptor.
bool terminfo_has_colours(int fd);

// Whether the terminal type that TERM names can move its cursor to any
// place (cup): 1 yes, 0 no, -1 when terminfo does not know the type.
int terminfo_can_address_cursor(int fd);

// A string capability of the current curses terminal without its padding,
// NUL-terminated in out. Returns its length, or -1 when the terminal has none
// (out is then empty).
int terminfo_string(const char* name, char* out, int size);

// The cursor motion to (row, column), 0-based, as the terminal spells it.
int terminfo_cursor_address(int row, int column, char* out, int size);

}  // namespace host
