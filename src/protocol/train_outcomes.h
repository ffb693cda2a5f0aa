// What came of each entry of a train, told by the serving side after the
// train's stream at command speed:
//   STX 'k' count1 outcome[count] crc4
// the CRC-32 over the bytes from 'k' on, high byte first. The requester
// answers ACK for outcomes that check (the server then ends the request
// with its final ACK) and NAK for damaged or missing ones, which go again
// a few times.
#pragma once

#include <cstdint>

#include "protocol/train.h"

// Serving side: 0 once the requester took the outcomes, -1 when it never
// said so.
int tell_train_outcomes(const EntryOutcome* outcomes, int count);
// Requesting side, first the byte that answered the end-of-data marker
// (-1: none came): 0 with the count outcomes filled in (those of entries
// the server never saw as not arrived), -1 when none came whole.
int take_train_outcomes(int first, int count, EntryOutcome* outcomes);
// The packet's bytes into out (at least kOutcomesMost); its length.
constexpr int kOutcomesMost = 3 + kTrainMostEntries + 4;
int write_train_outcomes(const EntryOutcome* outcomes, int count, uint8_t* out);
