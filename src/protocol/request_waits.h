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
