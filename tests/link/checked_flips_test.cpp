// A flipped byte anywhere in a checked stream (the offer and its answer,
// the start and ready, the frame and its acknowledgement, the end, the
// status, the finish), on either side's way: the file still arrives intact,
// both sides end done, and the next stream on the same line goes through.
// And a peer that sends what no Zanthir sends (lengths beyond the buffers,
// offsets outside the file, data that expands without bound) gets nothing
// written out of bounds and no hang.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "checked_fixture.h"
#include "link/checked_wire.h"
#include "link/crc32.h"

namespace {

using namespace checkedtest;
using namespace checked;

// The bytes each side sends in a clean run of this file.
std::pair<uint64_t, uint64_t> clean_run_bytes(const Bytes& data) {
    test::CheckedCable cable;
    test::MemorySource source(data);
    test::MemorySink sink;
    transfer(cable, source, sink);
    return {cable.bytes_sent(0), cable.bytes_sent(1)};
}

TEST(CheckedFlips, AFlipInAnyByteEitherWayEndsDoneAndInStep) {
    const Bytes data = random_bytes(100, 30);
    const auto [sender_bytes, receiver_bytes] = clean_run_bytes(data);
    ASSERT_GT(sender_bytes, data.size());
    for (int side = 0; side < 2; ++side) {
        const uint64_t count = side == 0 ? sender_bytes : receiver_bytes;
        for (uint64_t at = 0; at < count; ++at) {
            test::CheckedCable cable;
            const auto mask = static_cast<uint8_t>(1u << (at % 8));
            cable.flipper = [&, flipped = false](int from, uint64_t index, uint8_t) mutable -> uint8_t {
                if (from != side || index != at || flipped) return 0;
                flipped = true;
                return mask;
            };
            test::MemorySource source(data);
            test::MemorySink sink;
            const Outcome o = transfer(cable, source, sink);
            const std::string where = std::string(side == 0 ? "sender's" : "receiver's") + " byte " +
                                      std::to_string(at) + " of " + std::to_string(count);
            EXPECT_EQ(o.sent, kCheckedDone) << where;
            EXPECT_EQ(o.received, kCheckedDone) << where;
            EXPECT_TRUE(sink.data == data) << where;
            cable.flipper = nullptr;
            expect_in_step(cable);
            if (HasFailure()) return;
        }
    }
}

// The flips of a longer file with several frames, each side's every 7th
// byte: the frames' headers, payloads and checks, and the answers.
TEST(CheckedFlips, AFlipInAFrameOrItsAnswerCostsOnlyThatFrame) {
    const Bytes data = random_bytes(40000, 31);
    const auto [sender_bytes, receiver_bytes] = clean_run_bytes(data);
    for (int side = 0; side < 2; ++side) {
        const uint64_t count = side == 0 ? sender_bytes : receiver_bytes;
        const uint64_t step = side == 0 ? 997 : 1;
        for (uint64_t at = 0; at < count; at += step) {
            test::CheckedCable cable;
            cable.flipper = [&, flipped = false](int from, uint64_t index, uint8_t) mutable -> uint8_t {
                if (from != side || index != at || flipped) return 0;
                flipped = true;
                return 0x10;
            };
            test::MemorySource source(data);
            test::MemorySink sink;
            const Outcome o = transfer(cable, source, sink);
            const std::string where = std::string(side == 0 ? "sender's" : "receiver's") + " byte " + std::to_string(at);
            EXPECT_EQ(o.sent, kCheckedDone) << where;
            EXPECT_EQ(o.received, kCheckedDone) << where;
            EXPECT_TRUE(sink.data == data) << where;
            // The frame goes again in shorter frames, each with its own header.
            EXPECT_LT(cable.bytes_sent(0), sender_bytes + 16384 + 600) << where << ": more than one frame went again";
            if (HasFailure()) return;
        }
    }
}

// The end or the status that answers it lost at the transfer speed: the
// sender asks for the status at command speed, where a receiver that
// answered has gone, and sends the end again only to one that did not;
// either loss costs a fraction of a second, not the sender's limits.
TEST(CheckedFlips, AnEndOrItsStatusLostCostsLittle) {
    struct Lost {
        const char* what;
        int from;
        uint8_t kind;
    };
    const Bytes data = random_bytes(20000, 31);
    test::CheckedCable clean;
    test::MemorySource clean_source(data);
    test::MemorySink clean_sink;
    transfer(clean, clean_source, clean_sink);
    for (const Lost& c : {Lost{"the end", 0, kEnd}, Lost{"the status after the end", 1, kStatus}}) {
        test::CheckedCable cable;
        // The byte behind the first SYN 'Z' kind from that side.
        cable.flipper = [&, seen = 0, done = false](int from, uint64_t, uint8_t byte) mutable -> uint8_t {
            if (from != c.from || done) return 0;
            if (seen == 3) {
                done = true;
                return 0x10;
            }
            const uint8_t want[] = {kSyncFirst, kSyncSecond, c.kind};
            seen = byte == want[seen] ? seen + 1 : byte == kSyncFirst ? 1 : 0;
            return 0;
        };
        test::MemorySource source(data);
        test::MemorySink sink;
        const Outcome o = transfer(cable, source, sink);
        EXPECT_EQ(o.sent, kCheckedDone) << c.what;
        EXPECT_EQ(o.received, kCheckedDone) << c.what;
        EXPECT_TRUE(sink.data == data) << c.what;
        EXPECT_LT(cable.now_us() - clean.now_us(), 1000000) << c.what;
        cable.flipper = nullptr;
        expect_in_step(cable);
    }
}

// ---- A hostile sender ---------------------------------------------------------

// Opens a stream as a sender would, for a file of `size` bytes, and leaves
// the line at the transfer speed once the receiver is ready. False when it
// did not become ready.
bool hostile_open(CheckedLine& line, uint32_t size, bool compress) {
    uint8_t offer[13] = {};
    put16(offer, 1);
    put16(offer + 2, kMethodNoSync);
    put32(offer + 4, size);
    offer[12] = 1;
    send_record(line, kOffer, offer);
    Packet p;
    const ReadOptions command{36, true, nullptr, 0, 4};
    if (read_packet(line, command, &p) != kReadPacket || p.kind != kAnswer) return false;
    uint8_t start[10] = {};
    start[0] = 1;
    put16(start + 5, 1);
    put16(start + 7, kMethodNoSync);
    start[9] = compress ? 1 : 0;
    send_record(line, kStart, start);
    line.transfer_speed(1);
    const ReadOptions transfer{36, false, nullptr, 0, 4};
    return read_packet(line, transfer, &p) == kReadPacket && p.kind == kReady;
}

// A frame whose header check holds whatever its fields say.
void hostile_frame(CheckedLine& line, uint16_t seq, uint32_t offset, uint16_t raw, uint16_t length, uint8_t flags,
                   const Bytes& payload) {
    uint8_t header[kFrameHeader];
    put16(header, seq);
    put32(header + 2, offset);
    put16(header + 6, raw);
    put16(header + 8, length);
    header[10] = flags;
    send_frame(line, header, payload.data(), static_cast<int>(payload.size()));
}

// What a receiver with the test codec came to against a hostile sender
// that opened a 20,000-byte file, sent its packets and then an end with a
// CRC that cannot match.
struct HostileRun {
    bool opened = false;
    int received = 99;
    CheckedReceived got;
    size_t written = 0;
    uint16_t divisor = 0;
    int64_t took_us = 0;
};

HostileRun run_hostile(const std::function<void(CheckedLine&)>& packets) {
    test::CheckedCable cable;
    test::MemorySink sink;
    HostileRun run;
    const CheckedSettings with_codec{1, kMethodNoSync, test_codec()};
    cable.run(
        [&](CheckedLine& line) {
            run.opened = hostile_open(line, 20000, true);
            if (!run.opened) return;
            packets(line);
            uint8_t end[8] = {};
            put32(end, 20000);
            send_record(line, kEnd, end);
        },
        [&](CheckedLine& line) { run.received = checked_receive(line, sink, with_codec, 180, nullptr, &run.got); });
    run.written = sink.data.size();
    run.divisor = cable.end(1).divisor();
    run.took_us = cable.now_us();
    return run;
}

// The file is not taken, nothing is written past its end, and the receiver
// is back at command speed within its limits.
void expect_contained(const HostileRun& run, const char* what) {
    EXPECT_TRUE(run.opened) << what;
    EXPECT_NE(run.received, kCheckedDone) << what;
    EXPECT_LE(run.written, 20000u) << what;
    EXPECT_EQ(run.divisor, 6) << what;
    EXPECT_LT(run.took_us, 60LL * 1000000) << what;
}

struct HostileCase {
    const char* what;
    uint32_t offset;
    uint16_t raw;
    uint16_t length;
    uint8_t flags;
    Bytes payload;
};

// Runs a receiver against frames of these kinds for a 20,000-byte file,
// then the hostile sender's end with a CRC that cannot match.
TEST(CheckedHostile, FramesBeyondTheBuffersOrTheFileWriteNothingOutOfBounds) {
    // Tokens of the test codec: 0x01 255 b repeats b 255 times, so 250
    // tokens would make 63,750 bytes of a frame announced as 1,000.
    Bytes expanding;
    for (int i = 0; i < 250; ++i) expanding.insert(expanding.end(), {0x01, 0xFF, 0x41});
    const std::vector<HostileCase> cases = {
        {"a length beyond the buffers", 0, 60000, 60000, 0, Bytes(600, 1)},
        {"a raw length beyond the largest frame", 0, 20000, 100, 0, Bytes(100, 2)},
        {"a payload longer than its raw length", 0, 100, 200, 0, Bytes(200, 3)},
        {"an offset past the file's end", 30000, 100, 100, 0, Bytes(100, 4)},
        {"an offset that wraps with its length", 0xFFFFFFF0u, 100, 100, 0, Bytes(100, 5)},
        {"data that expands without bound", 0, 1000, static_cast<uint16_t>(expanding.size()), 1, expanding},
        {"compressed data that are garbage", 0, 1000, 300, 1, Bytes(300, 0xEE)},
        {"a frame past a gap that is never filled", 19000, 1000, 1000, 0, Bytes(1000, 6)},
    };
    for (const HostileCase& c : cases) {
        const HostileRun run = run_hostile([&](CheckedLine& line) {
            for (uint16_t seq = 0; seq < 3; ++seq) hostile_frame(line, seq, c.offset, c.raw, c.length, c.flags, c.payload);
        });
        expect_contained(run, c.what);
        EXPECT_LE(run.got.held, 20000u) << c.what;
    }
}

// A piece whose header check holds whatever its fields say.
void hostile_piece(CheckedLine& line, uint16_t seq, uint32_t offset, uint16_t raw, uint16_t total, uint16_t at,
                   const Bytes& payload) {
    uint8_t header[kPieceHeader];
    put16(header, seq);
    put32(header + 2, offset);
    put16(header + 6, raw);
    put16(header + 8, total);
    put16(header + 10, at);
    put16(header + 12, static_cast<uint16_t>(payload.size()));
    header[14] = 1;
    send_piece(line, header, payload.data(), static_cast<int>(payload.size()));
}

struct HostilePieces {
    const char* what;
    uint32_t offset;
    uint16_t raw;
    uint16_t total;
    std::vector<std::pair<uint16_t, Bytes>> pieces;  // at, bytes
    uint16_t later_total = 0;  // when not 0, the total the pieces after the first tell
};

// Pieces of units that cannot be, or that expand to garbage or without
// bound, for a 20,000-byte file: nothing written outside the file, no hang.
TEST(CheckedHostile, PiecesOfUnitsThatCannotBeWriteNothingOutOfBounds) {
    Bytes expanding;
    for (int i = 0; i < 250; ++i) expanding.insert(expanding.end(), {0x01, 0xFF, 0x41});
    const Bytes half_a(expanding.begin(), expanding.begin() + 375);
    const Bytes half_b(expanding.begin() + 375, expanding.end());
    const std::vector<HostilePieces> cases = {
        {"a unit that does not compress", 0, 1000, 1000, {{0, Bytes(1000, 1)}}},
        {"a raw length beyond the largest frame", 0, 20000, 100, {{0, Bytes(100, 2)}}},
        {"a piece beyond its unit's end", 0, 1000, 300, {{200, Bytes(200, 3)}}},
        {"an offset past the file's end", 30000, 1000, 300, {{0, Bytes(300, 4)}}},
        {"an offset that wraps with its length", 0xFFFFFFF0u, 1000, 300, {{0, Bytes(300, 5)}}},
        {"a unit that expands without bound", 0, 1000, 750, {{0, half_a}, {375, half_b}}},
        {"a unit of garbage", 0, 1000, 300, {{0, Bytes(150, 0xEE)}, {150, Bytes(150, 0xEE)}}},
        {"a unit past a gap that is never filled", 19000, 1000, 300, {{0, Bytes(300, 6)}}},
        {"pieces that disagree on their unit", 0, 1000, 300, {{0, Bytes(150, 7)}, {150, Bytes(100, 7)}}, 250},
    };
    for (const HostilePieces& c : cases) {
        const HostileRun run = run_hostile([&](CheckedLine& line) {
            uint16_t seq = 0;
            for (int round = 0; round < 2; ++round) {
                uint16_t total = c.total;
                for (const auto& [at, bytes] : c.pieces) {
                    hostile_piece(line, seq++, c.offset, c.raw, total, at, bytes);
                    if (c.later_total != 0) total = c.later_total;
                }
            }
        });
        expect_contained(run, c.what);
        EXPECT_EQ(run.got.held, 0u) << c.what;
    }
}

// ---- A sender's pieces, scripted ----------------------------------------------

// A unit's pieces out of order and one of them twice: each is acknowledged
// as kept (the receiver holds nothing more until the last is in), then the
// unit is expanded once and the whole of it is held.
TEST(CheckedPieces, AUnitIsExpandedOnceAllItsPiecesAreIn) {
    const Bytes data = text_bytes(3000, 60);
    uint8_t packed[3000];
    const int total = test::TestCodec::compress(nullptr, 0, data.data(), 3000, packed, 2999);
    ASSERT_GT(total, 30);
    const int third = total / 3;
    const Bytes unit(packed, packed + total);
    const std::pair<uint16_t, Bytes> pieces[] = {
        {static_cast<uint16_t>(2 * third), Bytes(unit.begin() + 2 * third, unit.end())},
        {0, Bytes(unit.begin(), unit.begin() + third)},
        {0, Bytes(unit.begin(), unit.begin() + third)},
        {static_cast<uint16_t>(third), Bytes(unit.begin() + third, unit.begin() + 2 * third)},
    };
    const uint32_t held_after[] = {0, 0, 0, 3000};
    test::MemorySink sink;
    CheckedReceived got;
    int received = 99;
    std::vector<std::string> acks;
    Packet status;
    {
        test::CheckedCable cable;
        const CheckedSettings with_codec{1, kMethodNoSync, test_codec()};
        cable.run(
            [&](CheckedLine& line) {
                if (!hostile_open(line, 3000, true)) return;
                Packet p;
                const ReadOptions o{36, false, nullptr, 0, 4};
                uint16_t seq = 0;
                for (const auto& [at, bytes] : pieces) {
                    hostile_piece(line, seq++, 0, 3000, static_cast<uint16_t>(total), at, bytes);
                    if (read_packet(line, o, &p) != kReadPacket || p.kind != kAck) {
                        acks.push_back("none");
                        continue;
                    }
                    acks.push_back(std::to_string(get16(p.header)) + " " + std::to_string(get32(p.header + 2)) +
                                   " " + std::to_string(p.header[6]));
                }
                uint8_t end[8] = {};
                put32(end, 3000);
                put32(end + 4, crc32_update(0, data.data(), 3000));
                send_record(line, kEnd, end);
                if (read_packet(line, o, &status) != kReadPacket) status.kind = 0;
                line.command_speed();
                const uint8_t done = kVerdictDone;
                for (int i = 0; i < 3; ++i) {
                    line.receive_within(9);
                    send_record(line, kFinish, &done);
                }
            },
            [&](CheckedLine& line) { received = checked_receive(line, sink, with_codec, 180, nullptr, &got); });
    }
    ASSERT_EQ(acks.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(acks[i], std::to_string(i) + " " + std::to_string(held_after[i]) + " 0") << "piece " << i;
    }
    EXPECT_EQ(status.kind, kStatus);
    EXPECT_EQ(get32(status.header), 3000u);
    EXPECT_EQ(status.header[8], kHeldComplete);
    EXPECT_EQ(received, kCheckedDone);
    EXPECT_TRUE(sink.data == data);
}

// An end whose CRC does not match what arrived: the file is given up, never
// taken as done.
TEST(CheckedHostile, AnEndWhoseCheckDoesNotMatchIsNoFile) {
    test::CheckedCable cable;
    test::MemorySink sink;
    CheckedReceived got;
    int received = 99;
    cable.run(
        [&](CheckedLine& line) {
            if (!hostile_open(line, 100, false)) return;
            hostile_frame(line, 0, 0, 100, 100, 0, Bytes(100, 7));
            uint8_t end[8] = {};
            put32(end, 100);
            put32(end + 4, 0x12345678);
            send_record(line, kEnd, end);
        },
        [&](CheckedLine& line) { received = checked_receive(line, sink, kFast, 180, nullptr, &got); });
    EXPECT_EQ(received, kCheckedGivenUp);
    EXPECT_EQ(got.held, 100u);
}

// Random packets whose header checks hold, with random fields (kinds,
// offsets, lengths, flags, rounds) and random bytes between them, at both
// speeds: the receiver writes only inside the file and ends in bounded time.
TEST(CheckedHostile, RandomPacketsWithValidChecksNeverWriteOutsideTheFile) {
    const uint8_t others[] = {kOffer, kStart, kEnd, kQuery, kAck, kStatus, kReady};
    uint32_t most_held = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        std::mt19937_64 random(seed);
        test::CheckedCable cable;
        test::MemorySink sink;
        CheckedReceived got;
        const CheckedSettings with_codec{1, kMethodNoSync, test_codec()};
        cable.run(
            [&](CheckedLine& line) {
                hostile_open(line, 5000, true);
                uint32_t next = 0;  // where a plausible frame goes
                for (uint16_t seq = 0; seq < 80; ++seq) {
                    if (random() % 8 == 0) line.command_speed();
                    if (random() % 4 == 0) line.transfer_speed(1);
                    uint8_t header[kMaxHeader];
                    for (uint8_t& b : header) b = static_cast<uint8_t>(random());
                    if (random() % 4 != 0) {
                        const auto raw = static_cast<uint16_t>(random() % 1500 + 1);
                        const bool packed = random() % 3 == 0;
                        const auto length = static_cast<uint16_t>(packed ? random() % raw + 1 : raw);
                        put16(header, seq);
                        put32(header + 2, random() % 3 != 0 ? next : static_cast<uint32_t>(random()));
                        put16(header + 6, raw);
                        put16(header + 8, length);
                        header[10] = packed ? 1 : 0;
                        Bytes payload(length);
                        for (uint8_t& b : payload) b = static_cast<uint8_t>(packed ? random() % 4 : random());
                        send_frame(line, header, payload.data(), length);
                        if (!packed) next += raw;
                    } else {
                        send_record(line, others[random() % sizeof others], header);
                    }
                    Bytes junk(random() % 40);
                    for (uint8_t& b : junk) b = static_cast<uint8_t>(random());
                    line.send(junk.data(), static_cast<int>(junk.size()));
                    line.receive_within(1);
                }
            },
            [&](CheckedLine& line) { checked_receive(line, sink, with_codec, 180, nullptr, &got); });
        EXPECT_LE(sink.data.size(), 5000u) << seed;
        EXPECT_LE(got.held, 5000u) << seed;
        EXPECT_EQ(cable.end(1).divisor(), 6) << seed;
        EXPECT_LT(cable.now_us(), 600LL * 1000000) << seed;
        most_held = std::max(most_held, got.held);
    }
    EXPECT_GT(most_held, 0u) << "no frame was ever taken: the test proves nothing";
}

// ---- A hostile receiver -------------------------------------------------------

// Answers the offer and every start, then acknowledges with a held count
// beyond the file and reports a status beyond it: the sender gives up, at
// command speed, in bounded time, and never takes it as done.
TEST(CheckedHostile, AReceiverClaimingMoreThanTheFileIsNoFileDone) {
    test::CheckedCable cable;
    test::MemorySource source(random_bytes(5000, 8));
    int sent = 99;
    cable.run([&](CheckedLine& line) { sent = checked_send(line, source, kFast, nullptr); },
              [&](CheckedLine& line) {
                  Packet p;
                  for (int i = 0; i < 400; ++i) {
                      const ReadOptions o{36, false, nullptr, 0, 4};
                      if (read_packet(line, o, &p) != kReadPacket) continue;
                      uint8_t answer[13] = {};
                      put16(answer, 1);
                      put16(answer + 2, kMethodNoSync);
                      put32(answer + 5, 0xFFFFFFFFu);  // a kept part longer than the file
                      if (p.kind == kOffer) send_record(line, kAnswer, answer);
                      if (p.kind == kStart) {
                          line.transfer_speed(1);
                          uint8_t ready[5] = {p.header[0], 0, 0, 0, 0};
                          send_record(line, kReady, ready);
                      }
                      uint8_t status[9] = {};
                      put32(status, 0x7FFFFFFF);
                      status[8] = kHeldComplete;
                      if (p.kind == kFrame || p.kind == kEnd) {
                          uint8_t ack[7] = {p.header[0], p.header[1], 0x7F, 0xFF, 0xFF, 0xFF, 0};
                          send_record(line, kAck, ack);
                          send_record(line, kStatus, status);
                          line.command_speed();
                      }
                      if (p.kind == kQuery) send_record(line, kStatus, status);
                      if (p.kind == kFinish) return;
                  }
              });
    EXPECT_NE(sent, kCheckedDone);
    EXPECT_EQ(cable.end(0).divisor(), 6);
    EXPECT_LT(cable.now_us(), 120LL * 1000000);
}

}  // namespace
