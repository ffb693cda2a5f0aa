// The pacing delay that follows most bytes sent at command speed.
#pragma once

#include <cstdint>

void calibrate_delay();
void pacing_delay();
// The count measured at start-up (0..3,276).
int16_t pacing_count();
// Uncalibrated (count 0).
void reset_pacing();
