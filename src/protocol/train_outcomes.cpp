#include "protocol/train_outcomes.h"

#include "protocol/told_block.h"

namespace {

constexpr uint8_t kKind = 'k';

}  // namespace

int tell_train_outcomes(const EntryOutcome* outcomes, int count) {
    uint8_t bytes[kTrainMostEntries];
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(outcomes[i]);
    return tell_block(kKind, bytes, count);
}

// Outcomes of more entries than the train had, or that are none, are no
// outcomes of this train.
int take_train_outcomes(int first, int count, EntryOutcome* outcomes) {
    uint8_t bytes[kTrainMostEntries];
    const int told = take_block(first, kKind, bytes, count);
    if (told < 0) return -1;
    for (int i = 0; i < told; ++i) {
        if (bytes[i] > static_cast<uint8_t>(EntryOutcome::kNotStored)) return -1;
    }
    for (int i = 0; i < count; ++i) {
        outcomes[i] = i < told ? static_cast<EntryOutcome>(bytes[i]) : EntryOutcome::kNotArrived;
    }
    return 0;
}
