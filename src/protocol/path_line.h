// The path line a handler needs before it can act.
#pragma once

// Receives a link line into an 80-byte buffer. An empty line is refused
// with NAK: -1, and the handler ends. 0 otherwise (nothing is answered yet).
int receive_path_line(char* path);
