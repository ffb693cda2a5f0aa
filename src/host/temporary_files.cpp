#include "host/temporary_files.h"

#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/signals.h"

namespace host {

namespace {

constexpr char kPrefix[] = ".zanthir-partial-";
constexpr int kMaxTracked = 20;

// Read by the cleanup, which may run in a signal handler: a slot counts
// only once its path is whole.
struct Slot {
    char path[PATH_MAX];
    volatile sig_atomic_t used;
};

Slot g_slots[kMaxTracked];
bool g_cleanup_added = false;

void remove_tracked(void*) {
    for (Slot& slot : g_slots) {
        if (slot.used) unlink(slot.path);
    }
}

bool tracked(const std::string& path) {
    for (const Slot& slot : g_slots) {
        if (slot.used && path == slot.path) return true;
    }
    return false;
}

// The process number in a temporary's name; 0 when the name is none.
pid_t owner_of(const std::string& name) {
    const size_t prefix = sizeof kPrefix - 1;
    if (name.compare(0, prefix, kPrefix) != 0) return 0;
    size_t i = prefix;
    long pid = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 1L << 30) pid = pid * 10 + (name[i++] - '0');
    if (i == prefix || i == name.size() || name[i] != '-' || ++i == name.size()) return 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
    }
    return static_cast<pid_t>(pid);
}

bool process_alive(pid_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

std::string temporary_name(unsigned n) {
    return kPrefix + std::to_string(getpid()) + "-" + std::to_string(n);
}

bool is_temporary_name(const std::string& name) {
    return owner_of(name) != 0;
}

int track_temporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    if (!g_cleanup_added) g_cleanup_added = add_cleanup(remove_tracked, nullptr) == 0;
    for (int i = 0; i < kMaxTracked; ++i) {
        Slot& slot = g_slots[i];
        if (slot.used) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_release);
        slot.used = 1;
        return i;
    }
    return -1;
}

void untrack_temporary(int slot) {
    if (slot >= 0 && slot < kMaxTracked) g_slots[slot].used = 0;
}

void remove_stale_temporaries(const std::string& directory) {
    DIR* d = opendir(directory.c_str());
    if (!d) return;
    const pid_t self = getpid();
    while (dirent* de = readdir(d)) {
        const std::string name = de->d_name;
        const pid_t owner = owner_of(name);
        if (owner == 0) continue;
        const std::string path = directory == "/" ? "/" + name : directory + "/" + name;
        const bool stale = owner == self ? !tracked(path) : !process_alive(owner);
        if (stale) unlink(path.c_str());
    }
    closedir(d);
}

}  // namespace host
