// What came of each entry of a train, told by the serving side after the
// train's stream at command speed as a told block (protocol/told_block.h)
// of kind 'k': one byte per entry the server saw, in order.
#pragma once

#include "protocol/train.h"

// Serving side: 0 once the requester took the outcomes, -1 when it never
// said so.
int tell_train_outcomes(const EntryOutcome* outcomes, int count);
// Requesting side, first the byte that answered the end-of-data marker
// (-1: none came): 0 with the count outcomes filled in (those of entries
// the server never saw as not arrived), -1 when none came whole.
int take_train_outcomes(int first, int count, EntryOutcome* outcomes);
