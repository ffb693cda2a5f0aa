// The parts of the exchanges that move a path and then a file's content
// over the link (their requests are in protocol/requests.h), and the copy
// of a file on one machine.
#pragma once

#include "protocol/requests.h"

// The name line that the put-file request reads back and the size line
// that fetch_file reads hold 29 characters and a NUL.
constexpr int kNameLineSize = 30;

// The get-file exchange after the path's echo, up to the trailer line.
// What came of the file: the target that cannot be created
// (kTargetUncreatable), the file the remote cannot find (kRemoteCantOpen),
// a stream given up or a file not whole (nothing of it kept, an older
// target as it was). The file takes the target's place only when whole.
// checked: the content comes as a checked stream (the checked request).
RequestResult fetch_file(const char* target_path, const char* name, bool checked = false);
// The erase request after a put whose stream was given up: the part the
// other machine kept goes, each answer awaited at most 180 ticks.
void erase_given_up_target(const char* target_path);
// -1 when the copy is not whole; an older target then stays as it was.
int copy_local_file(const char* target_path, const char* source_path);
