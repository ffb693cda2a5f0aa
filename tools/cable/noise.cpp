#include "noise.h"

uint8_t Noise::apply(uint8_t byte, uint64_t& flipped) {
    if (probability_ <= 0.0) return byte;
    for (int bit = 0; bit < 8; ++bit) {
        // 53 random bits as a fraction in [0, 1): the same for a seed everywhere.
        const double draw = static_cast<double>(random_() >> 11) * 0x1.0p-53;
        if (draw < probability_) {
            byte = static_cast<uint8_t>(byte ^ (1u << bit));
            ++flipped;
        }
    }
    return byte;
}
