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

// Past the sender's last byte: a round's idle limit at the slowest speed,
// then the linger at command speed, with room to spare.
constexpr uint32_t kWedgedAfterTicks = 4 * kLingerTicks + 2 * 240;
// The part of the copy this side says it keeps (the settings byte asks).
constexpr uint32_t kKeptLength = 1000;
constexpr uint32_t kKeptCrc = 0x5EED1234;

// Where the bytes go: in order (or from 0 again), never past the size
// offered.
class FuzzSink : public CheckedSink {
public:
    FuzzSink(bool kept, const uint8_t* data, size_t size) : kept_(kept), data_(data), size_(size) {}

    int write(uint32_t offset, const uint8_t*, int length) override {
        if (offset != written_ && offset != 0) fail("the receiver wrote out of order", data_, size_);
        if (length <= 0 || length > kMaxFrame) fail("the receiver wrote a piece no frame holds", data_, size_);
        if (offset + static_cast<uint32_t>(length) > offered_) fail("the receiver wrote past the size", data_, size_);
        written_ = offset + static_cast<uint32_t>(length);
        return 0;
    }
    bool kept_part(uint32_t size, uint16_t, uint16_t, uint32_t* length, uint32_t* crc) override {
        offered_ = size;
        if (!kept_) return false;
        *length = kKeptLength;
        *crc = kKeptCrc;
        return true;
    }
    int take_up_kept_part(uint32_t length) override {
        if (!kept_ || length != kKeptLength) fail("the receiver took up a part it does not keep", data_, size_);
        written_ = length;
        return 0;
    }

    uint32_t written() const { return written_; }

private:
    bool kept_;
    uint32_t offered_ = 0;
    uint32_t written_ = 0;
    const uint8_t* data_;
    size_t size_;
};

const BlockCodec kCodec = {host::zstd_compress, host::zstd_expand};
const int16_t kDivisors[] = {1, 2, 4, 6};

}  // namespace

void checked_receiver_one_input(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const uint8_t choice = data[0];
    const CheckedSettings settings{kDivisors[(choice >> 1) & 3], (choice & 1) ? kMethodSync : kMethodNoSync,
                                   (choice & 0x10) ? nullptr : &kCodec};
    ItemLine line(checked_items(data + 1, size - 1), kWedgedAfterTicks, data, size);
    FuzzSink sink((choice & 0x08) != 0, data, size);
    CheckedReceived got;
    const int result = checked_receive(line, sink, settings, 36, nullptr, &got);

    if (result != kCheckedDone && result != kCheckedGivenUp && result != kCheckedSilent && result != kCheckedCancelled) {
        fail("the receiver gave a result that is none", data, size);
    }
    if (line.fast()) fail("the receiver ended at the transfer speed", data, size);
    if (got.held > got.size) fail("the receiver holds more than the size offered", data, size);
    if (result == kCheckedDone && (got.held != got.size || sink.written() != got.held)) {
        fail("the receiver is done without the whole file", data, size);
    }
}

}  // namespace fuzz
