// The printer's output: one character to the standard printer. Its own
// floor, below every folder that prints (the print commands and the
// serving machine's print handlers), beside the screen.
#pragma once

void printer_put_char(int character);
