// The file handle table: create, open, read, write, seek, close and a
// file's date and time.
#include <cstdint>

#include "pc/dos.h"

namespace pc {

// Null stands for a number below 5, one past the table and a slot not in use alike, so the
// callers' single null check covers all three. The pointer leads into the table itself: clearing
// through it frees the slot.
Dos::Handle* Dos::handle(int number) {
    if (number < kFirstFileHandle || number >= kHandles) return nullptr;
    Handle* h = &handles_[number];
    return h->store ? h : nullptr;
}

// Gives out the lowest free number and takes over the store's open file. With no slot left it
// closes that file, since no handle would remain to close it by.
int Dos::take_handle(DriveStore* store, int file, uint8_t mode) {
    for (int n = kFirstFileHandle; n < kHandles; ++n) {
        if (!handles_[n].store) {
            handles_[n] = Handle{store, file, mode};
            return n;
        }
    }
    store->close(file);
    return -kDosTooManyOpenFiles;
}

int Dos::open_handles() const {
    int count = 0;
    for (int n = kFirstFileHandle; n < kHandles; ++n) count += handles_[n].store ? 1 : 0;
    return count;
}

int Dos::create(const char* text, uint8_t attribute) {
    if (attribute & (kAttrDirectory | kAttrVolume)) return -kDosAccessDenied;
    // Full means 20 - 5 = 15 files open. This must be known before the store is called, because
    // creating truncates an existing file.
    if (open_handles() == kHandles - kFirstFileHandle) return -kDosTooManyOpenFiles;
    int drive = 0;
    DosPath path;
    DriveEntry entry;
    const int r = stat_entry(text, &drive, &path, &entry);
    if (r == 0 && (entry.attribute & (kAttrDirectory | kAttrReadOnly))) return -kDosAccessDenied;
    // Not found is the one failure that lets creation go on; stat_entry fills in drive and path
    // before it asks the store, so both are usable here.
    if (r < 0 && r != -kDosFileNotFound) return r;
    DriveStore* store = drives_[drive].store;
    const int file = store->create(path, (attribute & kAttrReadOnly) != 0);
    if (file < 0) return file;
    return take_handle(store, file, kOpenReadWrite);
}

int Dos::open(const char* text, uint8_t mode) {
    // Mode 0x42, for example, leaves access 2.
    const uint8_t access = mode & 0x07;  // the sharing and inheritance bits do not matter here
    if (access > kOpenReadWrite) return -kDosInvalidAccess;
    if (open_handles() == kHandles - kFirstFileHandle) return -kDosTooManyOpenFiles;
    int drive = 0;
    DosPath path;
    DriveEntry entry;
    const int r = stat_entry(text, &drive, &path, &entry);
    if (r < 0) return r;
    if (entry.attribute & kAttrDirectory) return -kDosAccessDenied;
    const bool write = access != kOpenRead;
    if (write && (entry.attribute & kAttrReadOnly)) return -kDosAccessDenied;
    DriveStore* store = drives_[drive].store;
    const int file = store->open(path, write);
    if (file < 0) return file;
    return take_handle(store, file, access);
}

int Dos::close(int number) {
    Handle* h = handle(number);
    if (!h) return -kDosInvalidHandle;
    const int r = h->store->close(h->file);
    *h = Handle{};
    for (Temporary& t : temporaries_) {
        if (t.handle == number) t.handle = -1;
    }
    return r < 0 ? r : 0;
}

int Dos::read(int number, void* buffer, uint16_t count) {
    Handle* h = handle(number);
    if (!h) return -kDosInvalidHandle;
    if (h->mode == kOpenWrite) return -kDosAccessDenied;
    // The int result keeps a count such as 40,000 positive, apart from the negative error codes.
    return h->store->read(h->file, buffer, count);
}

int Dos::write(int number, const void* buffer, uint16_t count) {
    Handle* h = handle(number);
    if (!h) return -kDosInvalidHandle;
    if (h->mode == kOpenRead) return -kDosAccessDenied;
    // A write of no bytes sets the file's end at the current position.
    if (count == 0) return h->store->truncate(h->file);
    return h->store->write(h->file, buffer, count);
}

int32_t Dos::seek(int number, int32_t offset, uint8_t whence) {
    Handle* h = handle(number);
    if (!h) return -kDosInvalidHandle;
    if (whence > kSeekEnd) return -kDosInvalidFunction;
    const int64_t position = h->store->seek(h->file, offset, whence);
    // A negative position is the store's error code, small enough to survive the narrowing.
    if (position < 0) return static_cast<int32_t>(position);
    // The answer must fit the signed result; beyond it the file is out of reach.
    if (position > INT32_MAX) return -kDosInvalidFunction;
    return static_cast<int32_t>(position);
}

int Dos::get_file_time(int number, uint16_t* time, uint16_t* date) {
    Handle* h = handle(number);
    if (!h) return -kDosInvalidHandle;
    return h->store->get_time(h->file, time, date);
}

// The handle's access mode is not consulted; whether a file opened for reading takes a new time is
// left to the store.
int Dos::set_file_time(int number, uint16_t time, uint16_t date) {
    Handle* h = handle(number);
    if (!h) return -kDosInvalidHandle;
    return h->store->set_time(h->file, time, date);
}

}  // namespace pc
