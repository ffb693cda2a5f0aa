// The other machine as a fuzz input: the input's bytes arrive on the line
// as they stand, except that the byte 0xFE and the one after it stand for a
// pause (0xFE 0xFE is one 0xFE), so an input can fall silent inside an
// exchange and let the program's time limits run out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/fake_pc.h"

namespace fuzz {

constexpr uint8_t kPauseMark = 0xFE;
// A BIOS clock tick in microseconds.
constexpr int64_t kTickUs = 54925;
// The program's time limit without a byte, in ticks.
constexpr int64_t kLimitTicks = 180;

struct Chunk {
    int64_t pause_us;  // silence before the chunk
    test::Bytes bytes;
};

// The input cut at its pauses. A pause of n is n * 2 ticks (n from 1 to
// 253), enough to end one wait or more.
std::vector<Chunk> decode(const uint8_t* data, size_t size);

// Feeds the chunks to the scripted line as virtual time passes; call
// feed() at every wait of the machine.
class Feeder {
public:
    Feeder(test::FakePc& pc, std::vector<Chunk> chunks);
    void feed();
    // Every chunk has been put on the line and taken off it by the UART.
    bool done();
    // Virtual time since the last chunk went out (0 before).
    int64_t silent_us();

private:
    test::FakePc& pc_;
    std::vector<Chunk> chunks_;
    size_t next_ = 0;
    int64_t last_us_;
};

// The input in hex, for a failure report.
std::string hex(const uint8_t* data, size_t size);
// Reports a failure with the input and ends the process (the fuzzer keeps
// the input; the test driver fails).
[[noreturn]] void fail(const char* what, const uint8_t* data, size_t size);

}  // namespace fuzz
