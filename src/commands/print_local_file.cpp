#include "commands/print_local_file.h"

#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "printer/printer.h"
#include "protocol/request_handlers.h"
#include "protocol/request_server.h"

namespace {
constexpr int kFormFeed = 0x0C;
}

int print_local_file(const char* path) {
    const int file = pc::dos_open(path, pc::kOpenRead);
    if (file < 0) return -1;
    pc::dos_seek(file, 0, pc::kSeekStart);
    for (;;) {
        const int got = pc::dos_read(file, block_buffer, kBlockSize);
        // Zero means end of file and a negative count a read error; either way the form feed still
        // goes out and the result is 0.
        if (got <= 0) break;
        for (int i = 0; i < got; ++i) printer_put_char(block_buffer[i]);
    }
    printer_put_char(kFormFeed);
    pc::dos_close(file);
    return 0;
}

void register_command_handlers() {
    register_request_handler('d', [] { return serve_print_file(print_local_file); });
}
