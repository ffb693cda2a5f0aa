// The other machine's side of block streams, as ScriptedLine steps built
// from the data, so that the exchange tests read like the wire tables.
#pragma once

#include <cstdint>
#include <string>

#include "link_fixture.h"

namespace exchangetest {

constexpr uint16_t kCommandDivisor = 6;

// Transfer settings of one machine.
struct Transfer {
    uint16_t divisor = 1;  // 1 = 115,200 bit/s
    uint16_t method = 1;   // 1 No Sync, 2 Sync
};

inline uint16_t checksum(const Bytes& data) {
    uint32_t sum = 0;
    for (uint8_t b : data) sum += b;
    return static_cast<uint16_t>(sum);
}

inline Bytes slice(const Bytes& data, size_t from, size_t count) {
    return Bytes(data.begin() + static_cast<long>(from), data.begin() + static_cast<long>(from + count));
}

inline Bytes repeated(const Bytes& part, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes pattern_bytes(size_t size, uint32_t seed = 1) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        out[i] = static_cast<uint8_t>(seed >> 16);
    }
    return out;
}

// The program sends one block; the peer (with its own settings) receives it
// and gives its verdict.
inline void peer_receives_block(test::ScriptedLine& peer, const Bytes& data, Transfer program, Transfer remote,
                                bool accept) {
    const uint16_t divisor = std::max(program.divisor, remote.divisor);
    const uint16_t method = std::max(program.method, remote.method);
    peer.expect(Bytes{SYN, SOH}).reply(one(ACK));
    peer.expect(word(static_cast<uint16_t>(data.size()))).reply(word(remote.divisor));
    peer.expect(word(program.divisor)).reply(word(remote.method));
    peer.expect(word(program.method)).reply(one(ACK), divisor);  // ready, at the transfer speed
    if (method == 2) {
        for (uint8_t b : data) peer.expect(one(b)).reply(one(b), divisor);  // each byte echoed
    } else {
        peer.expect(data);
    }
    peer.reply(one(ACK), kCommandDivisor);  // end signal, at command speed
    peer.expect(word(checksum(data)));
    peer.reply(Bytes{SYN, accept ? ACK : NAK});
}

// The peer sends one block (with the checksum it claims); the program
// receives it and must answer the verdict given.
inline void peer_sends_block(test::ScriptedLine& peer, const Bytes& data, Transfer program, Transfer remote,
                             uint16_t claimed_checksum, bool accepted) {
    const uint16_t divisor = std::max(program.divisor, remote.divisor);
    const uint16_t method = std::max(program.method, remote.method);
    peer.reply(Bytes{SYN, SOH}).expect(one(ACK));
    peer.reply(word(static_cast<uint16_t>(data.size()))).expect(word(program.divisor));
    peer.reply(word(remote.divisor)).expect(word(program.method));
    peer.reply(word(remote.method)).expect(one(ACK));  // ready
    if (method == 2) {
        for (uint8_t b : data) peer.reply(one(b), divisor).expect(one(b));
    } else {
        peer.reply(data, divisor);
    }
    peer.expect(one(ACK));  // end signal
    peer.reply(word(claimed_checksum));
    peer.expect(Bytes{SYN, accepted ? ACK : NAK});
}

inline void peer_sends_block(test::ScriptedLine& peer, const Bytes& data, Transfer program = {},
                             Transfer remote = {}) {
    peer_sends_block(peer, data, program, remote, checksum(data), true);
}

// The six date and time bytes of DOS time and date words.
inline Bytes time_bytes(uint16_t time, uint16_t date) {
    return Bytes{static_cast<uint8_t>(time & 0x1F),        static_cast<uint8_t>((time >> 5) & 0x3F),
                 static_cast<uint8_t>(time >> 11),         static_cast<uint8_t>(date & 0x1F),
                 static_cast<uint8_t>((date >> 5) & 0x0F), static_cast<uint8_t>(date >> 9)};
}
inline Bytes time_bytes(uint32_t date_time) {
    return time_bytes(static_cast<uint16_t>(date_time), static_cast<uint16_t>(date_time >> 16));
}

// A file's blocks as the program sends them, every one accepted.
inline void peer_receives_file(test::ScriptedLine& peer, const Bytes& content, Transfer program = {},
                               Transfer remote = {}) {
    for (size_t at = 0; at < content.size(); at += 16384) {
        peer_receives_block(peer, slice(content, at, std::min<size_t>(16384, content.size() - at)), program,
                            remote, true);
    }
}

inline void peer_sends_file(test::ScriptedLine& peer, const Bytes& content, Transfer program = {},
                            Transfer remote = {}) {
    for (size_t at = 0; at < content.size(); at += 16384) {
        peer_sends_block(peer, slice(content, at, std::min<size_t>(16384, content.size() - at)), program, remote);
    }
}

}  // namespace exchangetest
