#include <memory>
#include <string>

#include "files/file_list.h"
#include "files/tree_table.h"

#include "frame/settings.h"
#include "fuzz/fuzz_feed.h"
#include "fuzz/fuzz_targets.h"
#include "host/drives.h"
#include "host/zstd_codec.h"
#include "link/block_codec.h"
#include "link/receive_queue.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/request_server.h"
#include "screen/colour_scheme.h"
#include "screen/levels.h"
#include "support/drive_dir.h"

namespace fuzz {
namespace {

// After the input: the server's own waits run out within a few limits
// (a get's sending stream has four in a row); past this it must be the
// drive letter of a tree request, which gets its Esc.
constexpr int64_t kCancelAfterUs = 6 * kLimitTicks * kTickUs;
constexpr int64_t kWedgedAfterUs = kCancelAfterUs + 2 * kLimitTicks * kTickUs;

// The quit request would end the process: its letter is changed to one
// that is no request, wherever ESC ? comes before it.
void without_quit(std::vector<Chunk>& chunks) {
    int previous[2] = {-1, -1};
    for (Chunk& chunk : chunks) {
        for (uint8_t& byte : chunk.bytes) {
            if (previous[0] == 0x1B && previous[1] == '?' && byte == 'I') byte = 'z';
            previous[0] = previous[1];
            previous[1] = byte;
        }
    }
}

struct Server {
    test::DriveDir c;
    host::Drives drives;
    std::unique_ptr<test::FakePc> pc;

    Server() {
        c.file("A.TXT", "a small file\r\n");
        c.file_of_size("BIG.BIN", 40000);
        c.file("DIR/SUB/B.TXT", "b");
        std::string error;
        drives.map('C', c.path(), &error);
        test::FakePcOptions options;
        options.dos = &drives.dos();
        pc = std::make_unique<test::FakePc>(options);
        // The codec the program installs: a checked request's compressed
        // frames are expanded as the program expands them.
        static const BlockCodec codec{host::zstd_compress, host::zstd_expand};
        install_block_codec(&codec);
        reset_settings();
        init_colour_scheme();
        enter_program_screen();
        uart_open();
    }

    // Main loop passes until every chunk is in and the server is idle.
    void run(Feeder& feeder, bool* in_poll) {
        for (;;) {
            feeder.feed();
            pc::bios_key_waiting();  // the keyboard's half of a pass, where the machine idles
            *in_poll = true;
            request_poll();
            *in_poll = false;
            if (feeder.done() && queue_empty()) return;
        }
    }
};

}  // namespace

void request_server_one_input(const uint8_t* data, size_t size) {
    Server server;
    std::vector<Chunk> chunks = decode(data, size);
    without_quit(chunks);
    Feeder feeder(*server.pc, chunks);
    bool in_poll = false;
    bool cancelled = false;
    server.pc->clock().on_wait = [&] {
        feeder.feed();
        if (!in_poll) return;
        const int64_t silent = feeder.silent_us();
        if (silent > kCancelAfterUs && !cancelled) {
            server.pc->line().inject({0x1B});
            cancelled = true;
        }
        if (silent > kWedgedAfterUs) fail("the server did not come back after the input ended", data, size);
    };
    server.run(feeder, &in_poll);

    // A fresh batch: begin, an erase, end; each answered at once.
    server.pc->line().clear_sent();
    const uint32_t start = pc::bios_ticks();
    const std::string request = "\x1b?A\x1b?fC:/NONE.TXT\r\n\x1b?B";
    Feeder fresh(*server.pc, {Chunk{0, test::Bytes(request.begin(), request.end())}});
    cancelled = true;  // no Esc for the fresh request
    server.run(fresh, &in_poll);
    server.pc->clock().on_wait = nullptr;
    if (server.pc->line().sent() != test::Bytes(5, 0x06)) {
        fail(("a fresh request was answered " + test::hex(server.pc->line().sent())).c_str(), data, size);
    }
    if (pc::bios_ticks() - start > 10) fail("a fresh request was not answered at once", data, size);
    if (command_screen_entered()) fail("the server is not back at its main menu", data, size);
    if (server.drives.dos().open_handles() != 0) fail("a file was left open", data, size);
    release_tree();
    release_file_list();
}

}  // namespace fuzz
