// CRC-32 (the reflected 0xEDB88320 polynomial, inverted before and after),
// the check of the blocks and records between two Zanthirs.
#pragma once

#include <cstdint>

// crc32_update(0, data, n) is the CRC-32 of the bytes; a running value
// chains: crc32_update(crc32_update(0, a, n), b, m) is that of a then b.
uint32_t crc32_update(uint32_t crc, const uint8_t* data, int length);
