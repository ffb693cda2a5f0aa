// libFuzzer entry: the checked stream sender (scripts/fuzz).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::checked_sender_one_input(data, size);
    return 0;
}
