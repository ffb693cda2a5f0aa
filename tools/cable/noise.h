// Bit errors on the wire: each data bit of each byte is flipped with a fixed
// probability, from a seeded generator so that a run can be repeated.
#pragma once

#include <cstdint>
#include <random>

class Noise {
public:
    Noise(double probability, uint64_t seed) : probability_(probability), random_(seed) {}
    // The byte as it arrives; adds the bits flipped to flipped.
    uint8_t apply(uint8_t byte, uint64_t& flipped);

private:
    double probability_;
    std::mt19937_64 random_;
};
