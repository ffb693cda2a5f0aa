// Placeholder until the Esc-intercept question lands.
#include "frame/program.h"

void link_keyboard_check() {}
