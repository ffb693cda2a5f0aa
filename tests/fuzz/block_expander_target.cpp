#include <zstd.h>

#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_feed.h"
#include "fuzz/fuzz_targets.h"
#include "host/zstd_codec.h"

namespace fuzz {
namespace {

// The histories an input picks with its first byte (the seed corpus was
// made with these same bytes): none, two bytes, 4 KiB of text, and 4 KiB
// that opens the way a zstd dictionary does.
const std::string& block_history(uint8_t choice) {
    static const std::string histories[4] = {
        "",
        "ab",
        [] {
            std::string text;
            for (int i = 0; text.size() < 4096; ++i) {
                text += "line " + std::to_string(i * 7919 % 1000) + " of the history, " + std::to_string(i) + "\n";
            }
            return text.substr(0, 4096);
        }(),
        [] {
            std::string bytes = "\x37\xA4\x30\xEC";
            for (uint32_t seed = 5; bytes.size() < 4096;) {
                seed = seed * 1103515245u + 12345u;
                bytes += static_cast<char>(seed >> 16);
            }
            return bytes;
        }(),
    };
    return histories[choice % 4];
}

// A buffer of exactly this size, so that one byte read or written past it
// by our own code is a sanitizer fault.
std::unique_ptr<uint8_t[]> room_of(size_t size) { return std::unique_ptr<uint8_t[]>(new uint8_t[size]); }

// libzstd is not built with the sanitizer: what it writes past the room
// shows in guard bytes after it.
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

std::unique_ptr<uint8_t[]> guarded_room(size_t size) {
    std::unique_ptr<uint8_t[]> room = room_of(size + kGuard);
    std::memset(room.get() + size, kGuardByte, kGuard);
    return room;
}

bool guard_intact(const uint8_t* room, size_t size) {
    for (size_t i = 0; i < kGuard; ++i) {
        if (room[size + i] != kGuardByte) return false;
    }
    return true;
}

std::unique_ptr<uint8_t[]> exact_copy(const uint8_t* data, size_t size) {
    std::unique_ptr<uint8_t[]> copy = room_of(size);
    if (size > 0) std::memcpy(copy.get(), data, size);
    return copy;
}

}  // namespace

void block_expander_one_input(const uint8_t* data, size_t size) {
    if (size < 3) return;
    const std::string& history = block_history(data[0]);
    const int capacity = data[1] | data[2] << 8;
    const size_t length = size - 3;
    const auto frame = exact_copy(data + 3, length);
    const auto prefix = exact_copy(reinterpret_cast<const uint8_t*>(history.data()), history.size());
    const auto out = guarded_room(static_cast<size_t>(capacity));
    const int prefix_length = static_cast<int>(history.size());

    const int n = host::zstd_expand(prefix.get(), prefix_length, frame.get(), static_cast<int>(length), out.get(),
                                    capacity);
    if (!guard_intact(out.get(), static_cast<size_t>(capacity))) fail("the expander wrote past its room", data, size);
    if (n < -1 || n > capacity) fail("the expander gave a length outside its room", data, size);
    if (n < 0) return;

    // What was taken is a block the compressor could have sent: it goes
    // back in with the same history and comes out the same.
    const size_t room = ZSTD_compressBound(static_cast<size_t>(n));
    const auto again = room_of(room);
    const int m = host::zstd_compress(prefix.get(), prefix_length, out.get(), n, again.get(), static_cast<int>(room));
    if (m <= 0) fail("an expanded block did not compress again", data, size);
    const auto back = room_of(static_cast<size_t>(n));
    if (host::zstd_expand(prefix.get(), prefix_length, again.get(), m, back.get(), n) != n ||
        (n > 0 && std::memcmp(back.get(), out.get(), static_cast<size_t>(n)) != 0)) {
        fail("an expanded block did not come back the same", data, size);
    }
}

}  // namespace fuzz
