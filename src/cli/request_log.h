// The log of zanthir serve: one line per served request on standard error,
// "2027-01-02 20:51:07 put C:/DOCS/A.TXT 1024 bytes done".
#pragma once

#include "protocol/request_report.h"

// The request's name in the log ("get", "put", "tree" ...).
const char* request_name(int letter);
// The line without its newline, stamped with the given time text, into out
// (at most size - 1 characters and a NUL). Bytes of the paths that are not
// printable go as \xNN, so a received path cannot steer the terminal that
// shows the log.
void format_request_line(const RequestReport& report, const char* when, char* out, int size);
// Writes the line, stamped with the local time now, to standard error.
void log_request(const RequestReport& report);
