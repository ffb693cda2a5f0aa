// Files being written from their start (created or truncated, not yet
// closed). What one of them holds when the process ends, by a terminating
// signal or by an exit in the middle of a transfer, is only part of a file:
// the cleanup removes it, so nothing is left half-written.
#pragma once

#include <string>

namespace host {

// At most this many at once; more are simply not removed at the end.
constexpr int kMaxUnfinishedFiles = 8;

void note_unfinished_file(int fd, const std::string& path);
// The file was closed: it stays.
void note_file_finished(int fd);

}  // namespace host
