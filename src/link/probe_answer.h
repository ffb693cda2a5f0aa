// The answer of another Zanthir to the probe: SYN "Z" "1". The probe goes
// out directly before a request whose first answer is defined and never
// begins with it, and the other machine serves its requests in order, so
// the probe's answer, when one comes, comes before that request's answer:
// a reply that begins otherwise is from a peer of the design, which ignores
// the probe. A request whose answer did not come in time (the other
// machine's operator was in a menu) may still be followed, minutes later,
// by the probe's answer ahead of everything else: the waits drop it then,
// so no exchange takes it for its own.
#pragma once

// SYN "Z" "1".
constexpr const char* kProbeAnswer = "\x16Z1";

// The probe has gone out: its answer, if any, heads the next reply.
void expect_probe_answer();
// The request after the probe got no answer in time: the probe's answer
// may still come, late, at the head of whatever comes next.
void probe_answer_missed();
// After a wait took `byte` off the queue: true when it began the probe's
// answer, whose other two bytes are then taken too (the wait goes on as if
// none had come). Otherwise false, and the bytes behind it stay queued.
// The first byte taken after the probe tells what the other machine is.
bool probe_answer_at(int byte);
// Nothing awaited (as the program starts).
void reset_probe_answer();
