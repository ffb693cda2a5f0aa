// The DOS and disk entry points of the virtual PC: each runs the machine's
// pending work first, then asks the machine's Dos. A machine built without
// one has no drives: every file service fails.
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace pc {

namespace {

// Pending interrupts, keys and screen updates are handled before the Dos is fetched. A call made
// from an interrupt handler finds service() already running, and that inner service() returns at
// once. The result is null on a machine without drives, so each caller needs its own fallback.
Dos* dos() {
    Machine& m = machine();
    m.service();
    return m.dos();
}

}  // namespace

int dos_get_drive() {
    Dos* d = dos();
    return d ? d->get_drive() : 2;
}

// Without a Dos the result is Dos::kDrives, not an error code, so the caller gets no sign that
// nothing was selected.
int dos_set_drive(int drive) {
    Dos* d = dos();
    return d ? d->set_drive(drive) : Dos::kDrives;
}

// Without a Dos this reports success and an empty text, the form path_to_text gives the root;
// buffer must have room for at least the NUL.
int dos_get_directory(int drive, char* buffer) {
    Dos* d = dos();
    if (d) return d->get_directory(drive, buffer);
    buffer[0] = 0;
    return 0;
}

int dos_change_directory(const char* path) {
    Dos* d = dos();
    return d ? d->change_directory(path) : -kDosPathNotFound;
}

int dos_make_directory(const char* path) {
    Dos* d = dos();
    return d ? d->make_directory(path) : -kDosAccessDenied;
}

int dos_remove_directory(const char* path) {
    Dos* d = dos();
    return d ? d->remove_directory(path) : -kDosAccessDenied;
}

// The fallback codes differ by service: deleting or opening reports a missing file, while creating
// a file or changing the directory tree reports denied access.
int dos_delete(const char* path) {
    Dos* d = dos();
    return d ? d->remove_file(path) : -kDosFileNotFound;
}

int dos_create(const char* path, uint8_t attribute) {
    Dos* d = dos();
    return d ? d->create(path, attribute) : -kDosAccessDenied;
}

int dos_create_temporary(const char* path) {
    Dos* d = dos();
    return d ? d->create_temporary(path) : -kDosAccessDenied;
}

int dos_rename_temporary(const char* path) {
    Dos* d = dos();
    return d ? d->rename_temporary(path) : -kDosFileNotFound;
}

int dos_delete_temporary(const char* path) {
    Dos* d = dos();
    return d ? d->delete_temporary(path) : -kDosFileNotFound;
}

int dos_create_kept(const char* name) {
    Dos* d = dos();
    return d ? d->create_kept(name) : -kDosAccessDenied;
}

int dos_rename_kept(const char* name) {
    Dos* d = dos();
    return d ? d->rename_kept(name) : -kDosFileNotFound;
}

int dos_delete_kept_temporary(const char* name) {
    Dos* d = dos();
    return d ? d->delete_kept_temporary(name) : -kDosFileNotFound;
}

int dos_open_kept(const char* name, uint8_t mode) {
    Dos* d = dos();
    return d ? d->open_kept(name, mode) : -kDosFileNotFound;
}

int dos_delete_kept(const char* name) {
    Dos* d = dos();
    return d ? d->delete_kept(name) : -kDosFileNotFound;
}

int dos_list_kept(FindData* found, int capacity) {
    Dos* d = dos();
    return d ? d->list_kept(found, capacity) : -kDosAccessDenied;
}

int dos_open(const char* path, uint8_t mode) {
    Dos* d = dos();
    return d ? d->open(path, mode) : -kDosFileNotFound;
}

int dos_close(int handle) {
    Dos* d = dos();
    return d ? d->close(handle) : -kDosInvalidHandle;
}

// The handle services fall back to an invalid handle, since no open can have succeeded without a
// Dos. The buffer is then left as it was.
int dos_read(int handle, void* buffer, uint16_t count) {
    Dos* d = dos();
    return d ? d->read(handle, buffer, count) : -kDosInvalidHandle;
}

int dos_write(int handle, const void* buffer, uint16_t count) {
    Dos* d = dos();
    return d ? d->write(handle, buffer, count) : -kDosInvalidHandle;
}

int32_t dos_seek(int handle, int32_t offset, uint8_t whence) {
    Dos* d = dos();
    return d ? d->seek(handle, offset, whence) : -kDosInvalidHandle;
}

// On the fallback path time and date are not written, so the result must be checked before they
// are used.
int dos_get_file_time(int handle, uint16_t* time, uint16_t* date) {
    Dos* d = dos();
    return d ? d->get_file_time(handle, time, date) : -kDosInvalidHandle;
}

int dos_set_file_time(int handle, uint16_t time, uint16_t date) {
    Dos* d = dos();
    return d ? d->set_file_time(handle, time, date) : -kDosInvalidHandle;
}

int dos_get_attributes(const char* path) {
    Dos* d = dos();
    return d ? d->get_attributes(path) : -kDosFileNotFound;
}

int dos_set_attributes(const char* path, uint8_t attribute) {
    Dos* d = dos();
    return d ? d->set_attributes(path, attribute) : -kDosFileNotFound;
}

// Both search calls fall back to the same code, so a search loop ends as it would after its last
// match. found is not filled in.
int dos_find_first(const char* pattern, uint8_t attribute_mask, FindData* found) {
    Dos* d = dos();
    return d ? d->find_first(pattern, attribute_mask, found) : -kDosNoMoreFiles;
}

int dos_find_next(FindData* found) {
    Dos* d = dos();
    return d ? d->find_next(found) : -kDosNoMoreFiles;
}

// The printer belongs to the machine and works without a Dos; with no printer the character is
// dropped.
void dos_printer_char(uint8_t character) {
    Machine& m = machine();
    m.service();
    if (m.printer()) m.printer()->put(character);
}

void dos_exit(int status) { machine().exit(status); }
void dos_hold_end() { machine().hold_end(); }
bool dos_end_asked() { return machine().end_asked(); }
void dos_release_end() { machine().release_end(); }

uint8_t bios_disk_verify(uint8_t drive, uint8_t, uint8_t, uint8_t, uint8_t) {
    Dos* d = dos();
    return d ? d->disk_verify(drive) : 0x80;
}

}  // namespace pc
