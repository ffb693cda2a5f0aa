// The checked stream's packets as a scripted Zanthir sends and expects
// them: every number high byte first, each packet with its CRC-32.
#pragma once

#include <string>

#include "link/checked_wire.h"
#include "link/crc32.h"
#include "link/link_settings.h"
#include "support/peer_scripts.h"

namespace checkedscript {

using test::Bytes;

// The probe a requesting Zanthir sends, a Zanthir's answer, and the
// end-of-data marker behind a stream.
inline const Bytes kProbe{0x1B, '?', 'Z'};
inline const Bytes kProbeAnswer{0x16, 'Z', '1'};
inline const Bytes kMarker{0x16, 0x1A};

// The transfer speed both sides have in the tests' settings.
constexpr uint16_t kFastest = 1;

inline Bytes join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes be16(uint16_t v) {
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

inline Bytes be32(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

inline uint32_t crc_of(const Bytes& data) {
    return crc32_update(0, data.data(), static_cast<int>(data.size()));
}

inline Bytes packet(uint8_t kind, const Bytes& header) {
    Bytes out{0x16, 'Z', kind};
    out.insert(out.end(), header.begin(), header.end());
    const uint32_t crc = crc32_update(0, out.data() + 2, static_cast<int>(header.size()) + 1);
    return join(out, be32(crc));
}

inline Bytes offer(uint32_t size, uint16_t time, uint16_t date) {
    using namespace checked;
    return packet(kOffer, join(join(join(join(join(be16(kFastest), be16(kMethodNoSync)), be32(size)), be16(time)),
                                    be16(date)),
                               Bytes{0}));
}
inline Bytes answer(uint32_t kept = 0, uint32_t kept_crc = 0) {
    using namespace checked;
    return packet(kAnswer, join(join(join(join(be16(kFastest), be16(kMethodNoSync)), Bytes{0}), be32(kept)),
                                be32(kept_crc)));
}
inline Bytes start(uint8_t round, uint32_t at) {
    using namespace checked;
    return packet(kStart, join(join(join(join(Bytes{round}, be32(at)), be16(kFastest)), be16(kMethodNoSync)),
                               Bytes{0}));
}
inline Bytes ready(uint8_t round, uint32_t at) {
    return packet(checked::kReady, join(Bytes{round}, be32(at)));
}
inline Bytes frame(uint16_t seq, uint32_t offset, const Bytes& data) {
    const auto n = static_cast<uint16_t>(data.size());
    const Bytes head = join(join(join(join(be16(seq), be32(offset)), be16(n)), be16(n)), Bytes{0});
    return join(join(packet(checked::kFrame, head), data), be32(crc_of(data)));
}
inline Bytes ack(uint16_t seq, uint32_t held) {
    return packet(checked::kAck, join(join(be16(seq), be32(held)), Bytes{0}));
}
inline Bytes end(const Bytes& data) {
    return packet(checked::kEnd, join(be32(static_cast<uint32_t>(data.size())), be32(crc_of(data))));
}
inline Bytes status(uint32_t held, uint32_t crc, uint8_t state) {
    return packet(checked::kStatus, join(join(be32(held), be32(crc)), Bytes{state}));
}
inline Bytes finish(uint8_t verdict) {
    return packet(checked::kFinish, Bytes{verdict});
}

// A train's entry: its head (path, size, time, date), then the file.
inline Bytes train_entry(const std::string& path, const std::string& content, uint16_t time, uint16_t date) {
    Bytes out{static_cast<uint8_t>(path.size())};
    out.insert(out.end(), path.begin(), path.end());
    out = join(join(join(out, be32(static_cast<uint32_t>(content.size()))), be16(time)), be16(date));
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// A told block: STX kind length2 data, the CRC-32 from kind on.
inline Bytes told_block(uint8_t kind, const Bytes& data) {
    Bytes body = join(join(Bytes{kind}, be16(static_cast<uint16_t>(data.size()))), data);
    return join(join(Bytes{0x02}, body), be32(crc_of(body)));
}

// The serving side's outcomes of a train, one byte a file.
inline Bytes train_outcomes(const Bytes& outcomes) { return told_block('k', outcomes); }

}  // namespace checkedscript
