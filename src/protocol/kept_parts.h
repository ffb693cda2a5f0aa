// The parts kept of copies that were cut (the line gone, either program
// ended, the other machine silent), so that the same copy started again
// goes on from what arrived intact. They live among the kept files of the
// virtual PC (pc.h: dos_*_kept), outside every drive and never under the
// target's name, one per copy, and only a few of them: keeping one more
// drops the oldest. A kept part is offered to the sender, which checks it
// against its own file before it is used.
#pragma once

#include <cstdint>

// Which copy a part belongs to: the target's path on this machine and the
// source file's size, time and date words as the sender announced them.
struct CopyIdentity {
    const char* target_path;
    uint32_t size;
    uint16_t time_word;
    uint16_t date_word;
};

// The most parts kept at once.
constexpr int kMaxKeptParts = 8;

// The part kept of this copy: its length and the CRC-32 of its bytes; -1
// when none (nothing kept, or what is kept is another copy's or damaged).
int find_kept_part(const CopyIdentity& copy, uint32_t* length, uint32_t* crc);
// Copies the kept part's first `length` bytes into the open file (at its
// start, leaving the file's position after them); -1 on failure.
int restore_kept_part(const CopyIdentity& copy, int file, uint32_t length);
// Keeps the first `length` bytes of the open file (a target that was cut)
// for this copy, replacing any part kept before; -1 when it could not be
// kept (nothing half-kept: a part kept before then stays as it was). A
// length of 0 keeps nothing and drops what was kept.
int keep_part(const CopyIdentity& copy, int file, uint32_t length);
void drop_kept_part(const CopyIdentity& copy);
