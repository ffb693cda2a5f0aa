#include <algorithm>
#include <string>

#include "fuzz/checked_items.h"
#include "fuzz/fuzz_feed.h"
#include "fuzz/fuzz_targets.h"
#include "host/zstd_codec.h"
#include "link/block_codec.h"
#include "link/checked_stream.h"
#include "link/checked_wire.h"
#include "link/crc32.h"
#include "link/link_settings.h"

namespace fuzz {
namespace {

using namespace checked;

// Past the receiver's last byte: the sender's idle limit, its status
// queries and a round's start at the slowest speed, with room to spare.
constexpr uint32_t kWedgedAfterTicks = 3000;

// The files an input picks (the seed corpus was made with these same
// bytes): empty, five bytes, 3,000 bytes of text, and 20,000 bytes of text
// and noise.
const std::string& sent_file(uint8_t choice) {
    static const std::string files[4] = {
        "",
        "hello",
        [] {
            std::string text;
            for (int i = 0; text.size() < 3000; ++i) text += "entry " + std::to_string(i * 37 % 101) + " of the listing\n";
            return text.substr(0, 3000);
        }(),
        [] {
            std::string bytes;
            for (uint32_t i = 0, seed = 3; bytes.size() < 20000; ++i) {
                if (i % 2 == 0) {
                    bytes += "line " + std::to_string(i) + " of some text, and more text\n";
                    continue;
                }
                for (int j = 0; j < 40; ++j) {
                    seed = seed * 1103515245u + 12345u;
                    bytes += static_cast<char>(seed >> 16);
                }
            }
            return bytes.substr(0, 20000);
        }(),
    };
    return files[choice & 3];
}

// The file, read only where it is.
class FuzzSource : public CheckedSource {
public:
    FuzzSource(const std::string& file, const uint8_t* data, size_t size) : file_(file), data_(data), size_(size) {
        this->size = static_cast<uint32_t>(file.size());
        time_word = 0x6000;
        date_word = 0x5A21;
    }
    int read(uint32_t offset, uint8_t* out, int length) override {
        if (offset > file_.size() || length < 0) fail("the sender read outside its file", data_, size_);
        const size_t n = std::min(static_cast<size_t>(length), file_.size() - offset);
        std::copy(file_.begin() + static_cast<long>(offset), file_.begin() + static_cast<long>(offset + n), out);
        return static_cast<int>(n);
    }

private:
    const std::string& file_;
    const uint8_t* data_;
    size_t size_;
};

const BlockCodec kCodec = {host::zstd_compress, host::zstd_expand};
const int16_t kDivisors[] = {1, 2, 4, 6};

}  // namespace

void checked_sender_one_input(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const uint8_t choice = data[0];
    const std::string& file = sent_file(choice);
    const CheckedSettings settings{kDivisors[(choice >> 4) & 3], (choice & 4) ? kMethodSync : kMethodNoSync,
                                   (choice & 8) ? nullptr : &kCodec};
    std::vector<TimedByte> bytes = checked_items(data + 1, size - 1);
    // Done only on the receiver's word that it holds the whole file, whose
    // CRC-32 it gives.
    const uint32_t crc = crc32_update(0, reinterpret_cast<const uint8_t*>(file.data()), static_cast<int>(file.size()));
    const bool confirmed = holds_packet(bytes, kStatus, [&](const uint8_t* status) {
        return get32(status) == file.size() && get32(status + 4) == crc && status[8] == kHeldComplete;
    });
    ItemLine line(std::move(bytes), kWedgedAfterTicks, data, size);
    FuzzSource source(file, data, size);
    const int result = checked_send(line, source, settings, nullptr);

    if (result != kCheckedDone && result != kCheckedGivenUp && result != kCheckedSilent && result != kCheckedCancelled) {
        fail("the sender gave a result that is none", data, size);
    }
    if (line.fast()) fail("the sender ended at the transfer speed", data, size);
    if (result == kCheckedDone && !confirmed) {
        fail("the sender is done without the receiver's word for the whole file", data, size);
    }
}

}  // namespace fuzz
