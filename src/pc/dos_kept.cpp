// Kept files: the program's own files in the host's store outside every
// drive, each written as a temporary that takes its name only once whole.
#include <cstring>

#include "pc/dos.h"

namespace pc {

int Dos::kept_path(const char* name, DosPath* path) const {
    if (!kept_) return -kDosAccessDenied;
    DosPath p;
    p.depth = 1;
    if (normalize_name(name, std::strlen(name), p.part[0]) < 0) return -kDosPathNotFound;
    *path = p;
    return 0;
}

int Dos::create_kept(const char* name) {
    if (open_handles() == kHandles - kFirstFileHandle) return -kDosTooManyOpenFiles;
    DosPath path;
    const int r = kept_path(name, &path);
    if (r < 0) return r;
    DriveEntry entry;
    const int found = kept_->stat(path, &entry);
    if (found == 0 && (entry.attribute & (kAttrDirectory | kAttrReadOnly))) return -kDosAccessDenied;
    if (found < 0 && found != -kDosFileNotFound && found != -kDosPathNotFound) return found;
    return create_temporary_at(kKeptDrive, path);
}

int Dos::rename_kept(const char* name) {
    DosPath path;
    Temporary t;
    if (kept_path(name, &path) < 0 || !take_temporary_at(kKeptDrive, path, &t)) return -kDosFileNotFound;
    if (t.handle >= 0) close(t.handle);
    return finish_temporary(t);
}

int Dos::delete_kept_temporary(const char* name) {
    DosPath path;
    Temporary t;
    if (kept_path(name, &path) < 0 || !take_temporary_at(kKeptDrive, path, &t)) return -kDosFileNotFound;
    if (t.handle >= 0) close(t.handle);
    const int r = t.store->remove_temporary(t.number);
    return r < 0 ? r : 0;
}

int Dos::open_kept(const char* name, uint8_t mode) {
    const uint8_t access = mode & 0x07;
    if (access > kOpenReadWrite) return -kDosInvalidAccess;
    if (open_handles() == kHandles - kFirstFileHandle) return -kDosTooManyOpenFiles;
    DosPath path;
    int r = kept_path(name, &path);
    if (r < 0) return r;
    DriveEntry entry;
    r = kept_->stat(path, &entry);
    if (r < 0) return r == -kDosPathNotFound ? -kDosFileNotFound : r;
    if (entry.attribute & kAttrDirectory) return -kDosAccessDenied;
    const bool write = access != kOpenRead;
    if (write && (entry.attribute & kAttrReadOnly)) return -kDosAccessDenied;
    const int file = kept_->open(path, write);
    if (file < 0) return file;
    return take_handle(kept_, file, access);
}

int Dos::delete_kept(const char* name) {
    DosPath path;
    int r = kept_path(name, &path);
    if (r < 0) return r;
    DriveEntry entry;
    r = kept_->stat(path, &entry);
    if (r < 0) return r == -kDosPathNotFound ? -kDosFileNotFound : r;
    if (entry.attribute & kAttrDirectory) return -kDosAccessDenied;
    return kept_->remove_file(path);
}

int Dos::list_kept(FindData* found, int capacity) {
    if (!kept_) return -kDosAccessDenied;
    std::vector<DriveEntry> entries;
    const int r = kept_->list(DosPath{}, &entries);
    if (r == -kDosPathNotFound || r == -kDosFileNotFound) return 0;  // nothing kept yet
    if (r < 0) return r;
    int count = 0;
    for (const DriveEntry& e : entries) {
        if (count == capacity) break;
        if (e.attribute & (kAttrDirectory | kAttrHidden | kAttrVolume)) continue;
        FindData& f = found[count++];
        f = FindData{};
        f.attribute = e.attribute;
        f.time = e.time;
        f.date = e.date;
        f.size = e.size;
        std::memcpy(f.name, e.name, sizeof f.name);
    }
    return count;
}

}  // namespace pc
