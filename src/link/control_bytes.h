// The control bytes of the link, as both the block exchange and the link
// commands built on it send and look for them.
#pragma once

#include <cstdint>

constexpr uint8_t SOH = 0x01;
constexpr uint8_t ACK = 0x06;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t NAK = 0x15;
constexpr uint8_t SYN = 0x16;
constexpr uint8_t SUB = 0x1A;
constexpr uint8_t ESC = 0x1B;
