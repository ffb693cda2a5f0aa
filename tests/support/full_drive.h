// A drive store with a disk that fills: every call goes to the store it
// wraps, but writes together take no more than the room given, as a disk
// with that many bytes free answers them (a short count, then nothing).
#pragma once

#include <cstdint>
#include <vector>

#include "pc/dos_drive.h"

namespace test {

class FullDrive : public pc::DriveStore {
public:
    FullDrive(pc::DriveStore* inner, uint32_t room) : inner_(inner), room_(room) {}

    int write(int file, const void* buffer, uint32_t count) override {
        // With room for 10, a write of 8 passes whole, the next 8 is cut to 2, and a third gets 0
        // without reaching the inner store.
        const uint32_t fits = count < room_ ? count : room_;
        const int written = fits == 0 ? 0 : inner_->write(file, buffer, fits);
        // Only what the inner store really took is charged; an error is negative, leaves the room
        // as it was and is returned unchanged.
        if (written > 0) room_ -= static_cast<uint32_t>(written);
        return written;
    }

    bool readable() override { return inner_->readable(); }
    bool volume_label(char name[pc::kDosNameSize]) override { return inner_->volume_label(name); }
    int list(const pc::DosPath& d, std::vector<pc::DriveEntry>* e) override { return inner_->list(d, e); }
    int list_with_dots(const pc::DosPath& d, pc::DriveEntry* self, pc::DriveEntry* parent,
                       std::vector<pc::DriveEntry>* e) override {
        return inner_->list_with_dots(d, self, parent, e);
    }
    int stat(const pc::DosPath& p, pc::DriveEntry* e) override { return inner_->stat(p, e); }
    int open(const pc::DosPath& p, bool write) override { return inner_->open(p, write); }
    int create(const pc::DosPath& p, bool read_only) override { return inner_->create(p, read_only); }
    int read(int f, void* buffer, uint32_t count) override { return inner_->read(f, buffer, count); }
    int truncate(int f) override { return inner_->truncate(f); }
    int64_t seek(int f, int64_t offset, int whence) override { return inner_->seek(f, offset, whence); }
    int get_time(int f, uint16_t* time, uint16_t* date) override { return inner_->get_time(f, time, date); }
    int set_time(int f, uint16_t time, uint16_t date) override { return inner_->set_time(f, time, date); }
    int close(int f) override { return inner_->close(f); }
    int make_directory(const pc::DosPath& p) override { return inner_->make_directory(p); }
    int remove_directory(const pc::DosPath& p) override { return inner_->remove_directory(p); }
    int remove_file(const pc::DosPath& p) override { return inner_->remove_file(p); }
    int set_read_only(const pc::DosPath& p, bool on) override { return inner_->set_read_only(p, on); }
    int create_temporary(const pc::DosPath& p, int* number) override { return inner_->create_temporary(p, number); }
    int rename_temporary(int number, const pc::DosPath& p) override { return inner_->rename_temporary(number, p); }
    int remove_temporary(int number) override { return inner_->remove_temporary(number); }

private:
    // Not owned: it must outlive this object.
    pc::DriveStore* inner_;
    uint32_t room_;
};

}  // namespace test
