/*
 * Plays the input to one of two listing receivers on a fake machine and checks the shared table it
 * fills. The screen and UART are set up first; then the wait hook feeds chunks, presses Enter and
 * watches for a receiver that stays away too long. The table is checked and released after the
 * hook is gone.
 */
#include <cstring>
#include <memory>

#include "files/file_list.h"
#include "files/listing_exchange.h"
#include "files/tree_table.h"
#include "frame/settings.h"
#include "fuzz/fuzz_feed.h"
#include "fuzz/fuzz_targets.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "screen/levels.h"

namespace fuzz {
namespace {

// Each wait inside a listing ends after one limit; the message that tells
// of it takes a key, which the operator gives at once.
constexpr int64_t kWedgedAfterUs = 3 * kLimitTicks * kTickUs;

template <size_t N>
bool ends_inside(const char (&text)[N]) {
    // The search stops at the array's own size, so a missing NUL is noticed without reading into
    // the next field.
    return std::memchr(text, '\0', N) != nullptr;
}

bool tree_sound() {
    // Checked first because the count bounds the index into tree_table below.
    if (tree_count < 0 || tree_count > kTreeSlots) return false;
    for (int i = 0; i < tree_count; ++i) {
        const TreeEntry& e = *tree_table[i];
        if (!ends_inside(e.path) || !ends_inside(e.name) || !ends_inside(e.line)) return false;
    }
    return true;
}

bool file_list_sound() {
    if (file_count < 0 || file_count > kFileSlots) return false;
    for (int i = 0; i < file_count; ++i) {
        const FileEntry& e = *file_list[i];
        // A freshly received entry must also carry no tag.
        if (!ends_inside(e.directory) || !ends_inside(e.name) || e.tag != 0) return false;
    }
    return true;
}

}  // namespace

void listing_receiver_one_input(const uint8_t* data, size_t size) {
    // Without a first byte there is no listing to pick, and size - 1 would wrap around.
    if (size == 0) return;
    const bool tree = data[0] & 1;
    test::FakePc pc;
    reset_settings();
    init_colour_scheme();
    enter_program_screen();
    uart_open();

    std::vector<Chunk> chunks = decode(data + 1, size - 1);
    // decode() returns at least one chunk, so front() exists even when the input is a single byte.
    if (tree) chunks.front().bytes.insert(chunks.front().bytes.begin(), BEL);
    Feeder feeder(pc, chunks);
    pc.clock().on_wait = [&] {
        feeder.feed();
        if (pc.console().keys.empty()) pc.console().type(pc::kKeyEnter);
        // silent_us() stays 0 until the last chunk is taken, so the 3 * 180 * 54925 us, about 30
        // virtual seconds, start from when that chunk went out.
        if (feeder.silent_us() > kWedgedAfterUs) fail("the listing receiver did not come back", data, size);
    };
    feeder.feed();
    if (tree) receive_tree_listing();
    else receive_file_listing();
    pc.clock().on_wait = nullptr;
    if (tree && !tree_sound()) fail("the received tree table is not sound", data, size);
    if (!tree && !file_list_sound()) fail("the received file list is not sound", data, size);
    release_tree();
    release_file_list();
}

}  // namespace fuzz
