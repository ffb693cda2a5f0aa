// What the request server tells a front end that watches it: one report
// per request served, with the request's letter, the path it named, the
// file bytes it moved and how it ended. Nothing is told until a front end
// installs a reporter (zanthir serve logs each request).
#pragma once

#include <cstdint>

#include "protocol/link_commands.h"

enum class RequestOutcome {
    kDone,       // served as asked
    kRefused,    // answered NAK (an empty path, a file or drive refused)
    kFailed,     // answered as done, yet the work failed (the design hides it)
    kAbandoned,  // the requester fell silent inside the request
};

struct RequestReport {
    int letter;                     // the link command's letter
    char path[kLineBufferSize];     // the first path line, "" for none
    char second[kLineBufferSize];   // the second line (a target, a pattern), "" for none
    uint32_t bytes;                 // file bytes moved
    RequestOutcome outcome;
};

using RequestReporter = void (*)(const RequestReport& report);

// Installs the reporter (nullptr for none).
void set_request_reporter(RequestReporter reporter);

// The dispatcher's side: a report opened for the letter, then closed and
// handed to the reporter when the handler returns (abandoned when it
// returned -1).
void begin_request_report(int letter);
void end_request_report(bool abandoned);

// The handlers' side; each call is kept only while a report is open.
void note_request_line(const char* line);
void note_request_bytes(uint32_t bytes);
void note_request_outcome(RequestOutcome outcome);
// A request that moves several files tells each as a report of its own
// (with the letter of the one-file request of its kind), while its own
// report is open.
void report_request_file(int letter, const char* path, uint32_t bytes, RequestOutcome outcome);

void reset_request_report();
