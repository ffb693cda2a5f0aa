// libFuzzer entry: the train sink's parser (scripts/fuzz).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::train_sink_one_input(data, size);
    return 0;
}
