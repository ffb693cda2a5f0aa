// Making or removing a directory on the other machine.
#pragma once

// The request (CMD_MAKE_DIR or CMD_REMOVE_DIR) with its path line: true
// when the other machine answered ACK after acting, false for NAK, another
// control byte or no answer within 180 ticks.
bool directory_request(const char* command, const char* path);
