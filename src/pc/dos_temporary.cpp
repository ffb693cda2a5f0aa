// Temporaries: the file a transfer writes, beside its target until it is
// whole, then renamed over the target or deleted.
#include <cstring>

#include "pc/dos.h"

namespace pc {

namespace {

bool same_path(const DosPath& a, const DosPath& b) {
    if (a.depth != b.depth) return false;
    for (int i = 0; i < a.depth; ++i) {
        if (std::strcmp(a.part[i], b.part[i]) != 0) return false;
    }
    return true;
}

// What may stand at a target: nothing yet, or a file DOS would let a
// create empty.
int replaceable(int stat_result, const DriveEntry& entry) {
    if (stat_result == 0) return (entry.attribute & (kAttrDirectory | kAttrReadOnly)) ? -kDosAccessDenied : 0;
    return stat_result == -kDosFileNotFound ? 0 : stat_result;
}

}  // namespace

int Dos::create_temporary(const char* text) {
    if (open_handles() == kHandles - kFirstFileHandle) return -kDosTooManyOpenFiles;
    int drive = 0;
    DosPath path;
    DriveEntry entry;
    const int r = replaceable(stat_entry(text, &drive, &path, &entry), entry);
    if (r < 0) return r;
    return create_temporary_at(drive, path);
}

int Dos::create_temporary_at(int drive, const DosPath& path) {
    for (const Temporary& t : temporaries_) {
        if (t.drive == drive && same_path(t.target, path)) return -kDosAccessDenied;
    }
    DriveStore* store = drive == kKeptDrive ? kept_ : drives_[drive].store;
    int number = -1;
    const int file = store->create_temporary(path, &number);
    if (file < 0) return file;
    const int handle = take_handle(store, file, kOpenReadWrite);
    if (handle < 0) {
        store->remove_temporary(number);
        return handle;
    }
    temporaries_.push_back(Temporary{store, drive, path, number, handle});
    return handle;
}

bool Dos::take_temporary(const char* text, Temporary* taken) {
    int drive = 0;
    DosPath path;
    if (resolve(text, &drive, &path) < 0) return false;
    return take_temporary_at(drive, path, taken);
}

bool Dos::take_temporary_at(int drive, const DosPath& path, Temporary* taken) {
    for (auto it = temporaries_.begin(); it != temporaries_.end(); ++it) {
        if (it->drive != drive || !same_path(it->target, path)) continue;
        *taken = *it;
        temporaries_.erase(it);
        if (taken->handle >= 0) close(taken->handle);
        return true;
    }
    return false;
}

int Dos::rename_temporary(const char* text) {
    Temporary t;
    if (!take_temporary(text, &t)) return -kDosFileNotFound;
    return finish_temporary(t);
}

int Dos::finish_temporary(const Temporary& t) {
    DriveEntry entry;
    int r = replaceable(t.store->stat(t.target, &entry), entry);
    if (r == 0) r = t.store->rename_temporary(t.number, t.target);
    if (r < 0) {
        t.store->remove_temporary(t.number);
        return r;
    }
    return 0;
}

int Dos::delete_temporary(const char* text) {
    Temporary t;
    if (!take_temporary(text, &t)) return -kDosFileNotFound;
    const int r = t.store->remove_temporary(t.number);
    return r < 0 ? r : 0;
}

}  // namespace pc
