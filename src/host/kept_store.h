// The store of the program's kept files (pc.h: dos_*_kept): one host
// directory in the user's state directory, outside every drive, made (mode
// 0700) only when the first file is kept. Until then it holds nothing.
#pragma once

#include <memory>
#include <string>

#include "host/drives.h"
#include "pc/dos_drive.h"

namespace host {

// Where the kept files live: $XDG_STATE_HOME/zanthir/kept, else
// $HOME/.local/state/zanthir/kept; "" (nothing is kept) when neither names
// an absolute directory.
std::string kept_files_directory();

class KeptStore : public pc::DriveStore {
public:
    explicit KeptStore(std::string directory) : directory_(std::move(directory)) {}
    const std::string& directory() const { return directory_; }

    bool readable() override { return true; }
    int list(const pc::DosPath& directory, std::vector<pc::DriveEntry>* entries) override;
    int stat(const pc::DosPath& path, pc::DriveEntry* entry) override;
    int open(const pc::DosPath& path, bool write) override;
    int create(const pc::DosPath& path, bool read_only) override;
    int read(int file, void* buffer, uint32_t count) override;
    int write(int file, const void* buffer, uint32_t count) override;
    int truncate(int file) override;
    int64_t seek(int file, int64_t offset, int whence) override;
    int get_time(int file, uint16_t* time, uint16_t* date) override;
    int set_time(int file, uint16_t time, uint16_t date) override;
    int close(int file) override;
    // Kept files sit side by side: no directories, no attributes.
    int make_directory(const pc::DosPath&) override { return -pc::kDosAccessDenied; }
    int remove_directory(const pc::DosPath&) override { return -pc::kDosAccessDenied; }
    int remove_file(const pc::DosPath& path) override;
    int set_read_only(const pc::DosPath&, bool) override { return -pc::kDosAccessDenied; }
    int create_temporary(const pc::DosPath& path, int* number) override;
    int rename_temporary(int number, const pc::DosPath& path) override;
    int remove_temporary(int number) override;

private:
    // The drive over the directory; with make, the directory is made first
    // when it is not there. nullptr while there is none.
    HostDrive* drive(bool make);

    std::string directory_;
    std::unique_ptr<HostDrive> drive_;
};

}  // namespace host
