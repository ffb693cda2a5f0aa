#include "host/kept_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace host {

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Each missing directory along path, made for this user alone.
int make_private_directories(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return -1;
        if (slash == std::string::npos) return 0;
    }
}

}  // namespace

std::string kept_files_directory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (absolute(state)) return std::string(state) + "/zanthir/kept";
    const char* home = std::getenv("HOME");
    if (absolute(home)) return std::string(home) + "/.local/state/zanthir/kept";
    return "";
}

HostDrive* KeptStore::drive(bool make) {
    if (drive_ || directory_.empty()) return drive_.get();
    struct stat st;
    if (::stat(directory_.c_str(), &st) != 0 && (!make || make_private_directories(directory_) != 0)) return nullptr;
    std::string error;
    drive_ = HostDrive::open(directory_, &error);
    return drive_.get();
}

int KeptStore::list(const pc::DosPath& directory, std::vector<pc::DriveEntry>* entries) {
    entries->clear();
    HostDrive* d = drive(false);
    if (!d) return directory.depth == 0 ? 0 : -pc::kDosPathNotFound;
    return d->list(directory, entries);
}

int KeptStore::stat(const pc::DosPath& path, pc::DriveEntry* entry) {
    HostDrive* d = drive(false);
    return d ? d->stat(path, entry) : -pc::kDosFileNotFound;
}

int KeptStore::open(const pc::DosPath& path, bool write) {
    HostDrive* d = drive(false);
    return d ? d->open(path, write) : -pc::kDosFileNotFound;
}

int KeptStore::create(const pc::DosPath& path, bool read_only) {
    HostDrive* d = drive(true);
    return d ? d->create(path, read_only) : -pc::kDosPathNotFound;
}

int KeptStore::read(int file, void* buffer, uint32_t count) {
    return drive_ ? drive_->read(file, buffer, count) : -pc::kDosInvalidHandle;
}

int KeptStore::write(int file, const void* buffer, uint32_t count) {
    return drive_ ? drive_->write(file, buffer, count) : -pc::kDosInvalidHandle;
}

int KeptStore::truncate(int file) { return drive_ ? drive_->truncate(file) : -pc::kDosInvalidHandle; }

int64_t KeptStore::seek(int file, int64_t offset, int whence) {
    return drive_ ? drive_->seek(file, offset, whence) : -pc::kDosInvalidHandle;
}

int KeptStore::get_time(int file, uint16_t* time, uint16_t* date) {
    return drive_ ? drive_->get_time(file, time, date) : -pc::kDosInvalidHandle;
}

int KeptStore::set_time(int file, uint16_t time, uint16_t date) {
    return drive_ ? drive_->set_time(file, time, date) : -pc::kDosInvalidHandle;
}

int KeptStore::close(int file) { return drive_ ? drive_->close(file) : -pc::kDosInvalidHandle; }

int KeptStore::remove_file(const pc::DosPath& path) {
    HostDrive* d = drive(false);
    return d ? d->remove_file(path) : -pc::kDosFileNotFound;
}

// The directory may have gone since it was opened (someone tidied the state
// directory): then it is made again.
int KeptStore::create_temporary(const pc::DosPath& path, int* number) {
    HostDrive* d = drive(true);
    if (!d) return -pc::kDosPathNotFound;
    struct stat st;
    if (::stat(directory_.c_str(), &st) != 0 && make_private_directories(directory_) != 0) {
        return -pc::kDosPathNotFound;
    }
    return d->create_temporary(path, number);
}

int KeptStore::rename_temporary(int number, const pc::DosPath& path) {
    return drive_ ? drive_->rename_temporary(number, path) : -pc::kDosFileNotFound;
}

int KeptStore::remove_temporary(int number) {
    return drive_ ? drive_->remove_temporary(number) : -pc::kDosFileNotFound;
}

}  // namespace host
