#include "protocol/request_report.h"

namespace {

RequestReporter reporter = nullptr;
RequestReport current{};
bool open = false;

void copy_line(char* to, const char* from) {
    int n = 0;
    for (; from[n] != '\0' && n < kLineBufferSize - 1; ++n) to[n] = from[n];
    to[n] = '\0';
}

}  // namespace

void set_request_reporter(RequestReporter r) {
    reporter = r;
}

void begin_request_report(int letter) {
    current = RequestReport{};
    current.letter = letter;
    current.outcome = RequestOutcome::kDone;
    open = true;
}

void end_request_report(bool abandoned) {
    if (!open) return;
    open = false;
    if (abandoned) current.outcome = RequestOutcome::kAbandoned;
    if (reporter != nullptr) reporter(current);
}

// The first two lines a request receives are the ones worth telling: the
// path and, for a copy or a listing, the target or the pattern.
void note_request_line(const char* line) {
    if (!open) return;
    if (current.path[0] == '\0') copy_line(current.path, line);
    else if (current.second[0] == '\0') copy_line(current.second, line);
}

void note_request_bytes(uint32_t bytes) {
    if (open) current.bytes = bytes;
}

// The first outcome other than done stands.
void note_request_outcome(RequestOutcome outcome) {
    if (open && current.outcome == RequestOutcome::kDone) current.outcome = outcome;
}

void report_request_file(int letter, const char* path, uint32_t bytes, RequestOutcome outcome) {
    if (!open || reporter == nullptr) return;
    RequestReport file{};
    file.letter = letter;
    copy_line(file.path, path);
    file.bytes = bytes;
    file.outcome = outcome;
    reporter(file);
}

void reset_request_report() {
    reporter = nullptr;
    current = RequestReport{};
    open = false;
}
