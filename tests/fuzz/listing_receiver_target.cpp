#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/file_list.h"
#include "files/listing_exchange.h"
#include "files/tree_table.h"
#include "frame/settings.h"
#include "fuzz/fuzz_feed.h"
#include "fuzz/fuzz_targets.h"
#include "link/peer_kind.h"
#include "link/probe_answer.h"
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

namespace {

// The table's texts, to compare two receptions.
std::vector<std::string> received_entries(bool tree) {
    std::vector<std::string> entries;
    if (tree) {
        for (int i = 0; i < tree_count; ++i) {
            const TreeEntry& e = *tree_table[i];
            entries.push_back(std::string(e.path) + "|" + e.name + "|" + std::to_string(e.level) + "|" + e.line);
        }
    } else {
        for (int i = 0; i < file_count; ++i) {
            const FileEntry& e = *file_list[i];
            entries.push_back(std::string(e.directory) + "|" + e.name + "|" + std::to_string(e.size) + "|" +
                              std::to_string(e.time) + "|" + std::to_string(e.date));
        }
    }
    return entries;
}

struct Reception {
    std::vector<std::string> entries;
    PeerKind learned;
};

// One reception of the input on a fresh machine; with the probe's answer in
// front of it when `answered`.
Reception receive_once(const uint8_t* data, size_t size, bool answered) {
    const bool tree = data[0] & 1;
    const bool probed = tree && (data[0] & 2);
    test::FakePc pc;
    reset_settings();
    init_colour_scheme();
    enter_program_screen();
    uart_open();
    if (probed) {
        expect_probe_answer();
        if (data[0] & 4) probe_answer_missed();
    }

    std::vector<Chunk> chunks = decode(data + 1, size - 1);
    test::Bytes& first = chunks.front().bytes;
    if (tree) first.insert(first.begin(), BEL);
    if (answered) first.insert(first.begin(), kProbeAnswer, kProbeAnswer + 3);
    Feeder feeder(pc, chunks);
    pc.clock().on_wait = [&] {
        feeder.feed();
        if (pc.console().keys.empty()) pc.console().type(pc::kKeyEnter);
        if (feeder.silent_us() > kWedgedAfterUs) fail("the listing receiver did not come back", data, size);
    };
    feeder.feed();
    if (tree) receive_tree_listing();
    else receive_file_listing();
    pc.clock().on_wait = nullptr;
    if (tree && !tree_sound()) fail("the received tree table is not sound", data, size);
    if (!tree && !file_list_sound()) fail("the received file list is not sound", data, size);
    Reception reception{received_entries(tree), peer_kind()};
    release_tree();
    release_file_list();
    return reception;
}

}  // namespace

void listing_receiver_one_input(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const Reception plain = receive_once(data, size, false);
    // The probe went out just before (and was not missed): a reply that
    // taught this is a peer of the design comes out the same behind the
    // answer of a Zanthir, which it teaches instead.
    const bool probed = (data[0] & 1) && (data[0] & 2) && !(data[0] & 4);
    if (!probed || plain.learned != PeerKind::kDesign) return;
    const Reception answered = receive_once(data, size, true);
    if (answered.entries != plain.entries) fail("the probe's answer in front changed the listing", data, size);
    if (answered.learned != PeerKind::kZanthir) fail("the probe's answer did not tell a Zanthir", data, size);
}

}  // namespace fuzz
