// Directories and files by path: make and remove a directory, delete a
// file, read and change attributes.
#include "pc/dos.h"

namespace pc {

int Dos::make_directory(const char* text) {
    int drive = 0;
    DosPath path;
    DriveEntry entry;
    const int r = stat_entry(text, &drive, &path, &entry);
    if (r == 0) return -kDosAccessDenied;  // the name is taken
    if (r != -kDosFileNotFound) return r;
    return drives_[drive].store->make_directory(path);
}

int Dos::remove_directory(const char* text) {
    int drive = 0;
    DosPath path;
    DriveEntry entry;
    const int r = stat_entry(text, &drive, &path, &entry);
    if (r == -kDosFileNotFound) return -kDosPathNotFound;
    if (r < 0) return r;
    if (!(entry.attribute & kAttrDirectory)) return -kDosPathNotFound;
    // The drive's current directory, or one above it, stays.
    const DosPath& current = drives_[drive].current;
    bool holds_current = current.depth >= path.depth;
    for (int i = 0; holds_current && i < path.depth; ++i) {
        holds_current = std::string(current.part[i]) == path.part[i];
    }
    if (holds_current) return -kDosCurrentDirectory;
    return drives_[drive].store->remove_directory(path);
}

int Dos::remove_file(const char* text) {
    int drive = 0;
    DosPath path;
    DriveEntry entry;
    const int r = stat_entry(text, &drive, &path, &entry);
    if (r < 0) return r;
    if (entry.attribute & (kAttrDirectory | kAttrReadOnly)) return -kDosAccessDenied;
    return drives_[drive].store->remove_file(path);
}

int Dos::get_attributes(const char* text) {
    int drive = 0;
    DosPath path;
    DriveEntry entry;
    const int r = stat_entry(text, &drive, &path, &entry);
    return r < 0 ? r : entry.attribute;
}

// Only the read-only bit lives on in the host's files; hidden, system and
// archive are accepted and not kept.
int Dos::set_attributes(const char* text, uint8_t attribute) {
    if (attribute & (kAttrDirectory | kAttrVolume)) return -kDosAccessDenied;
    int drive = 0;
    DosPath path;
    DriveEntry entry;
    const int r = stat_entry(text, &drive, &path, &entry);
    if (r < 0) return r;
    const bool want = (attribute & kAttrReadOnly) != 0;
    const bool have = (entry.attribute & kAttrReadOnly) != 0;
    if (want == have) return 0;
    if (entry.attribute & kAttrDirectory) return -kDosAccessDenied;
    return drives_[drive].store->set_read_only(path, want);
}

}  // namespace pc
