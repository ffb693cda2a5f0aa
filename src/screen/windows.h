// Windows in the operator's chosen style: regular, sliding or shadow.
#pragma once

void open_styled_window(int top, int left, int bottom, int right, int frame_attribute,
                        int fill_attribute);
