// A copy between two paths of this machine: content and date and time.
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/file_exchanges.h"
#include "protocol/target_file.h"

namespace {

// Two spellings of one path (letters in either case, "/" or "\") name the
// same file; creating the target would then empty the source.
bool same_path(const char* a, const char* b) {
    auto fold = [](char c) {
        if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
        return c == '/' ? '\\' : c;
    };
    for (; *a && *b; ++a, ++b) {
        if (fold(*a) != fold(*b)) return false;
    }
    return *a == *b;
}

}  // namespace

int copy_local_file(const char* target_path, const char* source_path) {
    if (same_path(target_path, source_path)) return -1;
    const int source = pc::dos_open(source_path, pc::kOpenRead);
    if (source < 0) return -1;
    const int target = open_target(target_path);
    if (target < 0) {
        pc::dos_close(source);
        return -1;
    }
    int result = 0;
    for (;;) {
        const int got = pc::dos_read(source, block_buffer, kBlockSize);
        if (got <= 0) {
            if (got < 0) result = -1;
            break;
        }
        if (pc::dos_write(target, block_buffer, static_cast<uint16_t>(got)) != got) {
            result = -1;  // a full disk: the copy is not whole
            break;
        }
    }
    if (result == 0) copy_file_time(source, target);
    pc::dos_close(source);
    pc::dos_close(target);
    // A copy that is not whole is no copy: its part goes, and the target
    // stays as it was.
    if (result < 0) {
        abandon_target(target_path);
        return -1;
    }
    return commit_target(target_path);
}
