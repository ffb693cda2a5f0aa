#include "protocol/commands_hooks.h"

#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "printer/printer.h"

namespace {
constexpr int kFormFeed = 0x0C;
}

int print_local_file(const char* path) {
    const int file = pc::dos_open(path, pc::kOpenRead);
    if (file < 0) return -1;
    pc::dos_seek(file, 0, pc::kSeekStart);
    for (;;) {
        const int got = pc::dos_read(file, block_buffer, kBlockSize);
        if (got <= 0) break;
        for (int i = 0; i < got; ++i) printer_put_char(block_buffer[i]);
    }
    printer_put_char(kFormFeed);
    pc::dos_close(file);
    return 0;
}
