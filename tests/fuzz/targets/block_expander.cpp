// libFuzzer entry: the block expander (scripts/fuzz).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::block_expander_one_input(data, size);
    return 0;
}
