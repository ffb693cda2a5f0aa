// The drive table, the current drive and directories, path resolution and
// the disk verify.
#include "pc/dos.h"

namespace pc {

// Every Dos, and every restart of a Dos's directory numbers, gets a serial
// of its own, so that a search begun before is recognised as stale.
uint32_t Dos::new_serial() {
    static uint32_t next = 0x5A440001;
    return next++;
}

Dos::Dos() : serial_(new_serial()) {}

Dos::~Dos() {
    for (int h = kFirstFileHandle; h < kHandles; ++h) close(h);
    for (const Temporary& t : temporaries_) t.store->remove_temporary(t.number);
}

void Dos::mount(int drive, DriveStore* store) {
    if (drive < 0 || drive >= kDrives) return;
    drives_[drive].store = store;
    drives_[drive].current = DosPath{};
}

int Dos::set_drive(int drive) {
    // DOS ignores a letter it does not have and reports its letter count.
    if (mapped(drive)) current_drive_ = drive;
    return kDrives;
}

int Dos::get_directory(int drive, char* buffer) const {
    const int d = drive == 0 ? current_drive_ : drive - 1;
    if (!mapped(d)) return -kDosInvalidDrive;
    path_to_text(drives_[d].current, buffer, kDosMaxDirectory + 1);
    return 0;
}

int Dos::change_directory(const char* text) {
    int drive = 0;
    DosPath path;
    int r = resolve(text, &drive, &path);
    if (r < 0) return r;
    if (full_path_length(path) - 3 > kDosMaxDirectory) return -kDosPathNotFound;
    DriveEntry entry;
    r = drives_[drive].store->stat(path, &entry);
    if (r < 0 || !(entry.attribute & kAttrDirectory)) return -kDosPathNotFound;
    drives_[drive].current = path;
    return 0;
}

int Dos::resolve(const char* text, int* drive, DosPath* path) const {
    PathText t;
    if (split_path(text, &t) < 0 || t.trailing_separator) return -kDosPathNotFound;
    const int d = t.drive < 0 ? current_drive_ : t.drive;
    if (!mapped(d)) return -kDosPathNotFound;
    DosPath p = t.absolute ? DosPath{} : drives_[d].current;
    const int r = walk_parts(t, 0, t.count, &p);
    if (r < 0) return r;
    if (full_path_length(p) > kDosMaxPath) return -kDosPathNotFound;
    *drive = d;
    *path = p;
    return 0;
}

int Dos::resolve_search(const char* text, int* drive, DosPath* directory,
                        char pattern[kFcbNameSize]) const {
    PathText t;
    if (split_path(text, &t) < 0 || t.trailing_separator || t.count == 0) return -kDosPathNotFound;
    const int d = t.drive < 0 ? current_drive_ : t.drive;
    if (!mapped(d)) return -kDosPathNotFound;
    DosPath p = t.absolute ? DosPath{} : drives_[d].current;
    const int r = walk_parts(t, 0, t.count - 1, &p);
    if (r < 0) return r;
    if (pattern_to_fcb(t.part[t.count - 1], t.length[t.count - 1], pattern) < 0) return -kDosPathNotFound;
    if (full_path_length(p) > kDosMaxPath) return -kDosPathNotFound;
    *drive = d;
    *directory = p;
    return 0;
}

int Dos::stat_entry(const char* text, int* drive, DosPath* path, DriveEntry* entry) {
    int r = resolve(text, drive, path);
    if (r < 0) return r;
    if (path->depth == 0) return -kDosAccessDenied;  // the root is no entry of its own
    return drives_[*drive].store->stat(*path, entry);
}

uint8_t Dos::disk_verify(uint8_t bios_drive) {
    constexpr uint8_t kTimeOut = 0x80;
    int drive = -1;
    if (bios_drive <= 1) drive = bios_drive;
    else if (bios_drive >= 0x80) drive = 2 + (bios_drive - 0x80);
    if (!mapped(drive)) return kTimeOut;
    return drives_[drive].store->readable() ? 0 : kTimeOut;
}

}  // namespace pc
