// The requesting side of what two Zanthirs learn of each other: the probe
// before a request whose first answer is defined, and the choice between a
// checked request and the plain one of its kind.
#pragma once

// Sends the probe while the other machine's kind is not known (and this
// machine is not --plain). The request's command must follow at once; its
// first answer then tells (link/probe_answer.h).
void probe_before_request();
// The request's first answer did not come in time: a probe sent before it
// may be answered late.
void probe_went_unanswered();

// Opens a request of a kind that has a checked form: the checked command
// when the other machine is known to take it, its first answer awaited a
// few seconds (a Zanthir inside a batch answers at once); when that does not
// come, what was known is forgotten and the plain command is sent. The
// plain command's first answer is awaited as the design's request awaits it
// (without limit). True when the checked request was taken.
bool open_request(const char* checked_command, const char* plain_command);
// A checked request that has no plain request of its kind: sent only when
// the other machine is known to take it, and true when its first answer
// came within a few seconds; otherwise what was known is forgotten and
// nothing else is sent (the caller makes the plain requests it stands for).
bool open_checked_request(const char* checked_command);
