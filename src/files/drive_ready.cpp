// The readiness test of a drive: the BIOS disk verify of one sector.
#include "files/selection.h"
#include "pc/pc.h"

namespace {

constexpr int kDrives = 26;
constexpr uint8_t kHardDiskBit = 0x80;

// A verify of head 0, track 0, sector 1, tried once more when it fails.
bool verify_twice(uint8_t bios_drive) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (pc::bios_disk_verify(bios_drive, 0, 0, 1, 1) == 0) return true;
    }
    return false;
}

}  // namespace

bool drive_ready(char letter) {
    const int n = letter - 'A';
    if (n < 0 || n >= kDrives) return false;
    if (verify_twice(static_cast<uint8_t>(n))) return true;
    if (n <= 1) return false;  // A: and B: are floppies only
    return verify_twice(static_cast<uint8_t>((n - 2) | kHardDiskBit));
}
