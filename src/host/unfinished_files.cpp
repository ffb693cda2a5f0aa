#include "host/unfinished_files.h"

#include <unistd.h>

#include <climits>
#include <cstring>

#include "host/signals.h"

namespace host {

namespace {

// Fixed slots: the cleanup may run inside a signal handler, where it can
// only read memory and unlink.
struct Slot {
    int fd = -1;
    char path[PATH_MAX];
};
Slot g_slots[kMaxUnfinishedFiles];
bool g_registered = false;

void remove_unfinished() {
    for (Slot& s : g_slots) {
        if (s.fd < 0) continue;
        unlink(s.path);
        s.fd = -1;
    }
}

}  // namespace

void note_unfinished_file(int fd, const std::string& path) {
    if (path.size() >= PATH_MAX) return;
    if (!g_registered) g_registered = add_cleanup(remove_unfinished) == 0;
    for (Slot& s : g_slots) {
        if (s.fd >= 0) continue;
        std::memcpy(s.path, path.c_str(), path.size() + 1);
        s.fd = fd;  // last: the slot counts only once its path is whole
        return;
    }
}

void note_file_finished(int fd) {
    for (Slot& s : g_slots) {
        if (s.fd == fd) s.fd = -1;
    }
}

}  // namespace host
