// The pacing delay after the bytes the link primitives send at command speed,
// and its calibration against the BIOS clock tick at start-up.
#include "link/pacing.h"

#include "pc/pc.h"

namespace {

// About one character time at 19,200 bit/s (10 bits). The virtual machine
// runs an empty loop at no fixed speed, so the pause is a timed wait.
constexpr uint32_t kPacingPauseUs = 521;
constexpr int16_t kCountLimit = 32767;

int16_t g_pacing_count = 0;

// The fixed amount of work of one calibration pass: one 16-bit
// multiplication and one signed 16-bit division.
void calibration_work() {
    volatile uint16_t factor = 123;
    volatile uint16_t multiplier = 321;
    volatile int16_t product = static_cast<int16_t>(static_cast<uint16_t>(factor * multiplier));
    volatile int16_t quotient = static_cast<int16_t>(product / static_cast<int16_t>(factor));
    (void)quotient;
}

// Waits until the tick count differs from `tick`; returns the new count.
uint32_t next_tick(uint32_t tick) {
    uint32_t now = pc::bios_ticks();
    while (now == tick) now = pc::bios_ticks();
    return now;
}

}  // namespace

// Ticks are counted as changes of the tick count rather than by comparing
// its low byte with a target value, so a tick skipped by a busy host or the
// count's return to 0 at midnight cannot stretch the calibration.
void calibrate_delay() {
    // Start on a tick boundary: two ticks after the first reading.
    uint32_t tick = pc::bios_ticks();
    tick = next_tick(tick);
    tick = next_tick(tick);

    // Count passes of the fixed work over the next three ticks.
    int16_t n = 0;
    int ticks_passed = 0;
    for (;;) {
        const uint32_t now = pc::bios_ticks();
        if (now != tick) {
            tick = now;
            if (++ticks_passed == 3) break;
        }
        if (n < kCountLimit) ++n;
        calibration_work();
    }
    g_pacing_count = static_cast<int16_t>(n / 10);
}

void pacing_delay() {
    pc::bios_wait_us(kPacingPauseUs);
}

int16_t pacing_count() {
    return g_pacing_count;
}

void reset_pacing() {
    g_pacing_count = 0;
}
