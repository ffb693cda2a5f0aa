#include "link/crc32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Crc32, KnownValuesAndChaining) {
    const char* text = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    EXPECT_EQ(crc32_update(0, bytes, 9), 0xCBF43926u);
    EXPECT_EQ(crc32_update(0, bytes, 0), 0u);
    EXPECT_EQ(crc32_update(crc32_update(0, bytes, 4), bytes + 4, 5), 0xCBF43926u);
}

// Two flips that the 16-bit sum of the block exchange cannot see (one byte
// up by 1, another down by 1) change the CRC-32.
TEST(Crc32, CatchesAPairOfFlipsThatKeepTheSum) {
    uint8_t block[1024];
    for (int i = 0; i < 1024; ++i) block[i] = static_cast<uint8_t>(i * 7);
    const uint32_t before = crc32_update(0, block, 1024);
    uint32_t sum_before = 0;
    for (uint8_t b : block) sum_before += b;
    block[10] ^= 0x01;   // 70 (even): +1
    block[900] ^= 0x01;  // 900*7 mod 256 = 164 (even): +1 ... so take one down
    block[900] ^= 0x01;
    block[901] ^= 0x01;  // 901*7 mod 256 = 163 (odd): -1
    uint32_t sum_after = 0;
    for (uint8_t b : block) sum_after += b;
    ASSERT_EQ(sum_before, sum_after);
    EXPECT_NE(crc32_update(0, block, 1024), before);
}

}  // namespace
