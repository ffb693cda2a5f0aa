// The "Processing Remote Request" window of the serving machine, as the
// exchange report shows it (serving_began, serving_ended). A batch holds it
// open from its first to its last command; a command that opens it for
// itself inside a batch finds it open and leaves it alone.
#pragma once

// Opens the window; false when it was already open.
bool open_busy_window();
void close_busy_window();
// Closed, without telling the report.
void reset_busy_window();
