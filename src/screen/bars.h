// Highlight bars: change the attribute of cells, keep their characters.
#pragma once

void bar_on_entry(int row, int column);
void bar_off_entry(int row, int column);
void bar_on_span(int row, int column, int width);
void bar_off_span(int row, int column, int width);
