// The files a transfer is writing, under names of their own beside their
// targets until they are whole. Each one still tracked is removed when the
// process ends (a signal, exit); one that a process could not remove (it was
// killed outright) is stale, and goes when its directory next receives a
// file.
#pragma once

#include <string>

namespace host {

// The host name of this process's temporary number n:
// ".zanthir-partial-PID-N", which is no DOS name.
std::string temporary_name(unsigned n);
// Whether a host name is a temporary's, of any process.
bool is_temporary_name(const std::string& name);

// Starts tracking a temporary's host path: its slot, or -1 when the table
// (as large as the DOS handle table) is full or the path too long.
int track_temporary(const std::string& path);
void untrack_temporary(int slot);

// Removes the temporaries in a host directory whose process has gone, and
// this process's own that it no longer tracks.
void remove_stale_temporaries(const std::string& directory);

}  // namespace host
