// The batch brackets around a run of requests to the other machine, which
// keeps its busy window open between them.
#pragma once

// CMD_BATCH_BEGIN and the answer, awaited without limit.
void begin_batch();
// CMD_BATCH_END and the answer, awaited without limit; as
// end_batch_after_silence once the other machine has fallen silent.
void end_batch();
// CMD_BATCH_END once the other machine has fallen silent: the answer is
// awaited at most 180 ticks, so a machine that has gone away does not hold
// this one, while one that comes back still closes its batch. "Waiting for
// Remote" shows meanwhile.
void end_batch_after_silence();
