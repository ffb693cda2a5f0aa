// One-line entry of up to 12 characters at the cursor.
#pragma once

// buffer holds at least 13 bytes. 0 on Enter (NUL-terminated), -1 on Esc.
int read_name(char* buffer);
