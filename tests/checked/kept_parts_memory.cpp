// The kept parts in memory, for the checked streams' tests on one machine:
// what the streams keep, take up and drop, seen by the tests.
#include "kept_parts_memory.h"

#include <cstring>

#include "link/crc32.h"
#include "pc/pc.h"

namespace keptmemory {

std::map<std::string, std::vector<uint8_t>> parts;

std::string key(const CopyIdentity& copy) {
    return std::string(copy.target_path) + "|" + std::to_string(copy.size) + "|" + std::to_string(copy.time_word) +
           "|" + std::to_string(copy.date_word);
}

}  // namespace keptmemory

int find_kept_part(const CopyIdentity& copy, uint32_t* length, uint32_t* crc) {
    const auto found = keptmemory::parts.find(keptmemory::key(copy));
    if (found == keptmemory::parts.end()) return -1;
    *length = static_cast<uint32_t>(found->second.size());
    *crc = crc32_update(0, found->second.data(), static_cast<int>(found->second.size()));
    return 0;
}

int restore_kept_part(const CopyIdentity& copy, int file, uint32_t length) {
    const auto found = keptmemory::parts.find(keptmemory::key(copy));
    if (found == keptmemory::parts.end() || length > found->second.size()) return -1;
    pc::dos_seek(file, 0, pc::kSeekStart);
    return pc::dos_write(file, found->second.data(), static_cast<uint16_t>(length)) == static_cast<int>(length) ? 0
                                                                                                              : -1;
}

int keep_part(const CopyIdentity& copy, int file, uint32_t length) {
    if (length == 0) {
        drop_kept_part(copy);
        return 0;
    }
    std::vector<uint8_t> bytes(length);
    pc::dos_seek(file, 0, pc::kSeekStart);
    if (pc::dos_read(file, bytes.data(), static_cast<uint16_t>(length)) != static_cast<int>(length)) return -1;
    keptmemory::parts[keptmemory::key(copy)] = bytes;
    return 0;
}

void drop_kept_part(const CopyIdentity& copy) {
    keptmemory::parts.erase(keptmemory::key(copy));
}
