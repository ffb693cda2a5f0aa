#include "cli/request_log.h"

#include <cstdio>
#include <ctime>

namespace {

const char* outcome_text(RequestOutcome outcome) {
    switch (outcome) {
    case RequestOutcome::kDone: return "done";
    case RequestOutcome::kRefused: return "refused";
    case RequestOutcome::kFailed: return "failed";
    case RequestOutcome::kAbandoned: return "abandoned";
    }
    return "done";
}

// Appends to out at *at, keeping the NUL within size.
void append(char* out, int size, int* at, const char* text) {
    for (const char* p = text; *p != '\0' && *at < size - 1; ++p) out[(*at)++] = *p;
    out[*at] = '\0';
}

void append_path(char* out, int size, int* at, const char* path) {
    if (path[0] == '\0') {
        append(out, size, at, "-");
        return;
    }
    for (const char* p = path; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        char piece[8];
        if (c > ' ' && c < 0x7F && c != '\\') {
            piece[0] = static_cast<char>(c);
            piece[1] = '\0';
        } else if (c == '\\') {
            std::snprintf(piece, sizeof piece, "\\\\");
        } else {
            std::snprintf(piece, sizeof piece, "\\x%02X", c);
        }
        append(out, size, at, piece);
    }
}

// A copy names its source and target; a listing its pattern (the line
// after the directory text); every other request its one path.
void append_paths(const RequestReport& report, char* out, int size, int* at) {
    switch (report.letter) {
    case 'e':
        append_path(out, size, at, report.path);
        append(out, size, at, " -> ");
        append_path(out, size, at, report.second);
        return;
    case 'O':
    case 'P':
    case 'Q':
        append_path(out, size, at, report.second[0] != '\0' ? report.second : report.path);
        return;
    default:
        append_path(out, size, at, report.path);
    }
}

}  // namespace

const char* request_name(int letter) {
    switch (letter) {
    case 'A': return "batch-begin";
    case 'B': return "batch-end";
    case 'F': return "rmdir";
    case 'G':
    case 'H': return "get";
    case 'I': return "quit";
    case 'N': return "mkdir";
    case 'O': return "list";
    case 'P': return "list-files";
    case 'Q': return "locate-list";
    case 'a':
    case 'i': return "get-print";
    case 'b': return "tree";
    case 'c':
    case 'j': return "print";
    case 'd': return "print-file";
    case 'e': return "copy";
    case 'f': return "erase";
    case 'g':
    case 'h': return "put";
    case 'k': return "put-files";
    case 'l': return "get-files";
    default: return "unknown";
    }
}

void format_request_line(const RequestReport& report, const char* when, char* out, int size) {
    if (size <= 0) return;
    int at = 0;
    out[0] = '\0';
    append(out, size, &at, when);
    append(out, size, &at, " ");
    append(out, size, &at, request_name(report.letter));
    append(out, size, &at, " ");
    append_paths(report, out, size, &at);
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, " %lu bytes ", static_cast<unsigned long>(report.bytes));
    append(out, size, &at, bytes);
    append(out, size, &at, outcome_text(report.outcome));
}

// The batch's begin and end carry no path, bytes or outcome of their own:
// the requests between them are the ones told. A request of several files
// has told each of them; it is told itself only when abandoned.
void log_request(const RequestReport& report) {
    if (report.letter == 'A' || report.letter == 'B') return;
    const bool several = report.letter == 'k' || report.letter == 'l';
    if (several && report.outcome != RequestOutcome::kAbandoned) return;
    char when[32] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
    char line[320];
    format_request_line(report, when, line, sizeof line);
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}
