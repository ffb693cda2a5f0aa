// The request server of the idle machine.
#pragma once

// Returns at once when the receive queue is empty; otherwise takes one byte
// and serves the request when it is ESC.
void request_poll();
// Reads the rest of a link command and runs its handler.
void request_dispatch();
// True for a letter whose link command this server answers.
bool request_letter_served(int letter);
