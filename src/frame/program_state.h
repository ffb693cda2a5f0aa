// Every module's state back to how the program starts, so that a new
// machine (a test's) finds none of the last one's.
#pragma once

void reset_program_state();
