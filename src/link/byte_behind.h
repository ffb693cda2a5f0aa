// The bytes behind the next one in the receive queue, awaited as briefly as
// the rest of a link command or a probe's answer can take to follow its
// first byte (they go out one pacing delay apart).
#pragma once

// The byte `offset` places behind the next one, left in the queue; -1 when
// it did not come within 2 ticks. A byte a real line delivers one at a
// time is waited for; one already queued costs no look at the clock.
int byte_behind(int offset);
