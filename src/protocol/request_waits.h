// The serving machine's waits inside a request. The serving machine often
// has no operator to end an untimed wait, so each of these ends after 180
// ticks without a byte; the handler then abandons the request.
#pragma once

#include "protocol/link_commands.h"

// The next byte of the request; -1 when none came within 180 ticks.
int request_receive_byte();
// A link line as link_receive_line stores it, each byte within 180 ticks of
// the one before; 0, or -1 when the requester fell silent or a fresh
// request (ESC ? and a served letter) came in its place.
int request_receive_line(char* buffer, int size = kLineBufferSize);
// After an ESC inside an exchange: true when a fresh request follows, whose
// letter take_fresh_request() then gives.
bool fresh_request_follows();
// A fresh request heard by a wait of its own (a block header's).
void note_fresh_request(int letter);
// The letter of the request that cut the last exchange short, once; -1
// when there was none.
int take_fresh_request();
void reset_request_waits();
