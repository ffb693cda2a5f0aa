// The request server of the idle machine.
#pragma once

// Returns at once when the receive queue is empty; otherwise takes one byte
// and serves the request when it is ESC.
void request_poll();
// Reads the rest of a link command and runs its handler.
void request_dispatch();
// True for a letter whose link command this server answers (one with a
// handler in the table).
bool request_letter_served(int letter);

// The letter table: one handler per link command letter (the handlers of
// protocol/request_handlers.h). protocol/ fills the letters whose handlers
// need nothing above it; a higher folder fills the others with its own.
// A letter with no handler is read and ignored.
using RequestHandler = int (*)();
void register_request_handler(char letter, RequestHandler handler);
// Only protocol/'s own letters filled.
void reset_request_handlers();
