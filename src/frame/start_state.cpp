// The start-up state kept for the whole run. Kept apart from the start-up
// code so that the modules using it do not pull in the whole program.
#include "frame/program.h"
#include "frame/start_state.h"

char start_directory[kStartDirectorySize] = "";

void reset_start_state() {
    start_directory[0] = 0;
}
