// The path line a handler needs before it can act.
#pragma once

enum class PathLine {
    kPath,     // a path is in the buffer; nothing is answered yet
    kRefused,  // the line was empty and NAK has gone out: the handler ends
    kSilent,   // the requester fell silent: the request is abandoned
};

// Receives a link line into an 80-byte buffer, each byte within 180 ticks.
PathLine receive_path_line(char* path);

// What a handler returns when the line brought no path: 0 after the
// refusal, -1 when the requester fell silent.
inline int result_without_path(PathLine got) {
    return got == PathLine::kSilent ? -1 : 0;
}
