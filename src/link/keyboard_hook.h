// The keyboard check that the link runs while it waits without a time limit
// (frame/ provides it: a waiting key is consumed, Esc asks whether to leave
// the program).
#pragma once

// Called by link_receive_byte whenever the receive queue is empty.
void link_keyboard_check();
