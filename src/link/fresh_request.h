// A fresh request in the middle of an exchange the serving machine is
// serving: the requester gave the exchange up and asks anew. Its bytes (ESC,
// "?" and a letter the server serves) can never be among an exchange's own
// bytes at command speed, so a wait that meets them ends the exchange, as
// if the requester had fallen silent, and every wait after it ends at once
// until the server has taken the fresh request up.
#pragma once

// While the server serves, the letters it answers; nullptr when it does not
// (the requesting machine never watches).
void watch_fresh_requests(bool (*served_letter)(int letter));
// After a wait took `byte` off the queue: true when it is the ESC of a fresh
// request whose "?" and letter follow it at once (they are then taken and
// the letter noted); otherwise the bytes behind it stay queued.
bool fresh_request_at(int byte);
bool fresh_request_pending();
// The letter of the fresh request, once; -1 when there is none.
int take_fresh_request();
void reset_fresh_request();
