// Ending this program or the other machine's.
#pragma once

void quit_local();
void quit_remote();
