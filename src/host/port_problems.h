// Why a serial port cannot be used, in words a user can act on.
#pragma once

namespace host {

// The reason behind a failed open or lock of a port's device (an errno
// value): "not present (waiting for it)", "Permission denied (is your user in
// the dialout group?)", "in use by another program", "not a terminal
// device", or the system's own words for anything else.
const char* port_problem_text(int error);

// "PATH" while the port is usable (error 0), "PATH: REASON" otherwise;
// NUL-terminated in text, cut to size - 1 characters.
void port_description(const char* path, int error, char* text, int size);

}  // namespace host
