// A drive store for tests that only list directories: no file on it can be
// opened, and every change is refused. A test's store says what is ready,
// what each directory holds and what a path is.
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "pc/dos_drive.h"

namespace test {

class ListingOnlyStore : public pc::DriveStore {
public:
    int open(const pc::DosPath&, bool) override { return -pc::kDosFileNotFound; }
    int create(const pc::DosPath&, bool) override { return -pc::kDosAccessDenied; }
    int read(int, void*, uint32_t) override { return -pc::kDosInvalidHandle; }
    int write(int, const void*, uint32_t) override { return -pc::kDosInvalidHandle; }
    int truncate(int) override { return -pc::kDosInvalidHandle; }
    int64_t seek(int, int64_t, int) override { return -pc::kDosInvalidHandle; }
    int get_time(int, uint16_t*, uint16_t*) override { return -pc::kDosInvalidHandle; }
    int set_time(int, uint16_t, uint16_t) override { return -pc::kDosInvalidHandle; }
    int close(int) override { return -pc::kDosInvalidHandle; }
    int make_directory(const pc::DosPath&) override { return -pc::kDosAccessDenied; }
    int remove_directory(const pc::DosPath&) override { return -pc::kDosAccessDenied; }
    int remove_file(const pc::DosPath&) override { return -pc::kDosAccessDenied; }
    int set_read_only(const pc::DosPath&, bool) override { return -pc::kDosAccessDenied; }
};

}  // namespace test
