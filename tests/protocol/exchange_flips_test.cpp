// One bit flipped in one byte of a file's exchange, in each byte of it and
// each way, at a few bit positions: the block header, its answer, the
// length, the divisor and method words both ways, the ready signal, the
// data and their echoes, the end signal, the checksum, the verdict, the
// end-of-data marker, the receiver's line ends, the six date and time
// bytes, the trailer and the last answer. For the file served to a
// requester, put to the other machine, served into this one and fetched
// from it, and for the four printed streams, against a scripted peer that
// plays the other side as this system does (keeping to the design's wire).
// Each case ends in step: the block goes again and the file arrives; then
// the same request goes once more, byte for byte as on a clean line.
//
// A flip in this machine's bytes is the peer's reaction scripted after the
// byte it got; a flip in the peer's bytes is the flipped byte it sends.
// The date and time bytes have no check: a flip there changes the file's
// time, and the two sides stay in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "block_script.h"
#include "link/link_settings.h"
#include "link_fixture.h"
#include "protocol/file_exchanges.h"
#include "protocol/line_evidence.h"
#include "protocol/requests.h"

namespace exchangetest {
namespace {

const Bytes kData = pattern_bytes(600, 11);
constexpr uint16_t kLength = 600;  // 0x0258
const Bytes kTime{13, 9, 15, 14, 3, 2026 - 1980};  // 2026-03-14 15:09:26
const Bytes kTrailer = bytes("\x16\x1a\x1a\x16\x1a\x1a\r\n");
constexpr uint8_t kSignal = 0x06;  // the ready and end signals

uint32_t time_words(const Bytes& t) {
    const uint32_t time = (t[0] & 0x1Fu) | (t[1] & 0x3Fu) << 5 | (t[2] & 0x1Fu) << 11;
    const uint32_t date = (t[3] & 0x1Fu) | (t[4] & 0x0Fu) << 5 | (t[5] & 0x7Fu) << 9;
    return date << 16 | time;
}

Bytes flipped(Bytes b, size_t at, uint8_t mask) {
    b[at] ^= mask;
    return b;
}

Bytes head(size_t count) { return slice(kData, 0, count); }

// Which exchange, and so which side of the block stream this machine is.
enum class Exchange {
    kServeGet,         // this machine serves a get: it sends
    kPutRequest,       // this machine puts a file: it sends
    kServePut,         // this machine serves a put: it receives
    kFetch,            // this machine fetches a file: it receives
    kPrintRequest,     // this machine prints on the other's printer: it sends
    kServeGetPrint,    // this machine serves its file to the other's printer: it sends
    kServePrint,       // this machine prints the other's file: it receives
    kGetPrintRequest,  // this machine prints a file of the other: it receives
};

bool program_sends(Exchange e) {
    return e == Exchange::kServeGet || e == Exchange::kPutRequest || e == Exchange::kPrintRequest ||
           e == Exchange::kServeGetPrint;
}
bool printing(Exchange e) { return e >= Exchange::kPrintRequest; }

// A printed file's close: the end-of-data marker, the trailer marker, CR LF.
const Bytes kPrintClose = Bytes{SYN, SUB, SYN, SUB, SUB, CR, LF};
constexpr uint8_t kFormFeed = 0x0C;

// The peer's side of the case's stream, with the settings of both.
struct Script {
    test::ScriptedLine& p;
    Transfer program;
    Transfer peer;

    // After a rejected block the sender announces Sync.
    static Transfer sync(Transfer t) { return Transfer{t.divisor, 2}; }

    // ---- this machine sends, the peer receives --------------------------
    // One block, up to the checksum the peer expects; then its verdict.
    void block_to_peer(bool first_try, const Bytes& verdict, uint16_t sent_checksum) {
        const Transfer own = first_try ? program : sync(program);
        const uint16_t divisor = std::max(own.divisor, peer.divisor);
        header_to_peer();
        p.reply(word(peer.divisor)).expect(word(own.divisor));
        p.reply(word(peer.method)).expect(word(own.method));
        p.reply(one(kSignal), divisor);
        if (std::max(own.method, peer.method) == 2) {
            for (uint8_t b : kData) p.expect(one(b)).reply(one(b), divisor);
        } else {
            p.expect(kData);
        }
        p.reply(one(kSignal), kCommandDivisor).expect(word(sent_checksum)).reply(verdict);
    }
    void block_to_peer(bool first_try, bool accept) {
        block_to_peer(first_try, Bytes{SYN, accept ? ACK : NAK}, checksum(kData));
    }
    void rejected_then_taken() { block_to_peer(false, true); }
    // With Sync: each byte sent, and the echo as it arrives here.
    void echoes_to_peer(const Bytes& sent, const Bytes& echoes, uint16_t divisor = 1) {
        for (size_t i = 0; i < sent.size(); ++i) p.expect(one(sent[i])).reply(one(echoes[i]), divisor);
    }
    void header_to_peer() { p.expect(Bytes{SYN, SOH}).reply(one(ACK)).expect(word(kLength)); }
    void words_to_peer(uint16_t divisor_seen_here, uint16_t method_seen_here) {
        p.reply(word(divisor_seen_here)).expect(word(program.divisor));
        p.reply(word(method_seen_here)).expect(word(program.method));
    }

    // ---- the peer sends, this machine receives --------------------------
    void block_from_peer(bool first_try, bool accepted) {
        const uint16_t sum = accepted ? checksum(kData) : static_cast<uint16_t>(checksum(kData) ^ 1);
        peer_sends_block(p, kData, program, first_try ? peer : sync(peer), sum, accepted);
    }
    void resent_and_taken() { block_from_peer(false, true); }
    // With Sync: each byte as it arrives here, and this machine's echo.
    void echoes_from_peer(const Bytes& arriving, uint16_t divisor = 1) {
        for (uint8_t b : arriving) p.reply(one(b), divisor).expect(one(b));
    }
    // The header, the length as it arrived here, the words.
    void header_from_peer(uint16_t length_seen) {
        p.reply(Bytes{SYN, SOH}).expect(one(ACK)).reply(word(length_seen));
    }
    void words_from_peer(uint16_t divisor_sent, uint16_t method_sent) {
        p.expect(word(program.divisor)).reply(word(divisor_sent));
        p.expect(word(program.method)).reply(word(method_sent));
    }
};

struct FlipCase {
    std::string name;
    Exchange exchange;
    std::function<void(Script&)> stream;  // from the first header to the accepted block
    Transfer program{};
    Transfer peer{};
    // The close after the stream, when the flip is there: the peer's part
    // from the end-of-data marker on.
    std::function<void(test::ScriptedLine&)> finish = nullptr;
    Bytes time_kept = kTime;  // the date and time the received file gets
};

void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.name; }

// ---- the close of each exchange, clean ----------------------------------

void clean_finish(Exchange e, test::ScriptedLine& p) {
    switch (e) {
    case Exchange::kServeGet:
        p.expect(Bytes{SYN, SUB}).reply(bytes("\r\n")).expect(kTime).reply(bytes("\r\n")).expect(kTrailer);
        return;
    case Exchange::kPutRequest:
        p.expect(Bytes{SYN, SUB}).reply(bytes("\r\n")).expect(kTime).reply(bytes("\r\n") + one(ACK));
        return;
    case Exchange::kServePut:
        p.reply(Bytes{SYN, SUB}).expect(bytes("\r\n")).reply(kTime).expect(bytes("\r\n") + one(ACK));
        return;
    case Exchange::kFetch:
        p.reply(Bytes{SYN, SUB}).expect(bytes("\r\n")).reply(kTime).expect(bytes("\r\n")).reply(kTrailer);
        return;
    case Exchange::kPrintRequest:
        p.expect(kPrintClose).reply(one(ACK));
        return;
    case Exchange::kServeGetPrint:
        p.expect(kPrintClose);
        return;
    case Exchange::kServePrint:
        p.reply(kPrintClose).expect(one(ACK));
        return;
    case Exchange::kGetPrintRequest:
        p.reply(kPrintClose);
        return;
    }
}

class ExchangeFlips : public LinkTest, public ::testing::WithParamInterface<FlipCase> {
protected:
    void opening(Exchange e) {
        switch (e) {
        case Exchange::kServeGet:
            peer().inject(bytes("\x1b?G"));
            peer().expect(one(ACK)).reply(line("C:/F.BIN"));
            peer().expect(one(ACK) + line("C:/F.BIN")).reply(one(ACK));
            peer().expect(line("600")).reply(one(ACK));
            return;
        case Exchange::kPutRequest:
            peer().expect(bytes("\x1b?g")).reply(one(ACK));
            peer().expect(line("C:/T.BIN")).reply(one(ACK) + line("") + line("T.BIN"));
            return;
        case Exchange::kServePut:
            peer().inject(bytes("\x1b?g"));
            peer().expect(one(ACK)).reply(line("C:/T.BIN"));
            peer().expect(one(ACK) + bytes("\r\n") + line("T.BIN"));
            return;
        case Exchange::kFetch:
            peer().expect(bytes("\x1b?G")).reply(one(ACK));
            peer().expect(line("C:/F.BIN")).reply(one(ACK) + line("C:/F.BIN"));
            peer().expect(one(ACK)).reply(line("600"));
            peer().expect(one(ACK));
            return;
        case Exchange::kPrintRequest:
            peer().expect(bytes("\x1b?c")).reply(one(ACK));
            return;
        case Exchange::kServeGetPrint:
            peer().inject(bytes("\x1b?a"));
            peer().expect(one(ACK)).reply(line("C:/F.BIN")).expect(one(ACK));
            return;
        case Exchange::kServePrint:
            peer().inject(bytes("\x1b?c"));
            peer().expect(one(ACK));
            return;
        case Exchange::kGetPrintRequest:
            peer().expect(bytes("\x1b?a")).reply(one(ACK));
            peer().expect(line("C:/F.BIN")).reply(one(ACK));
            return;
        }
    }

    // This machine's part of the exchange, as its front end starts it.
    void run(Exchange e) {
        switch (e) {
        case Exchange::kServeGet:
        case Exchange::kServePut:
        case Exchange::kServeGetPrint:
        case Exchange::kServePrint:
            serve();
            return;
        case Exchange::kPrintRequest:
            expect_done(request_print_data("C:/S.BIN"));
            return;
        case Exchange::kGetPrintRequest:
            expect_done(request_get_print_data("C:/F.BIN", nullptr));
            return;
        case Exchange::kPutRequest:
            expect_done(request_put_file("C:/S.BIN", "C:/T.BIN"));
            return;
        case Exchange::kFetch:
            expect_done(request_get_file("C:/F.BIN", "C:/G.BIN", "G.BIN"));
            return;
        }
    }

    void expect_done(const RequestResult& r) {
        EXPECT_EQ(r.outcome, Outcome::kDone);
        EXPECT_FALSE(r.silent_after);
    }

    void expect_received(Exchange e, const Bytes& time_kept) {
        if (program_sends(e)) return;
        if (printing(e)) {
            EXPECT_EQ(pc_->printer().printed, kData + one(kFormFeed)) << "printed otherwise";
            pc_->printer().printed.clear();
            return;
        }
        const std::string name = e == Exchange::kServePut ? "T.BIN" : "G.BIN";
        EXPECT_EQ(bytes(c_.contents(name)), kData) << "the file arrived otherwise";
        EXPECT_EQ(file_time(("C:/" + name).c_str()), time_words(time_kept));
    }
};

TEST_P(ExchangeFlips, EndsInStepAndTheNextRequestIsServed) {
    const FlipCase& c = GetParam();
    c_.file("F.BIN", std::string(kData.begin(), kData.end())).time("F.BIN", 2026, 3, 14, 15, 9, 27);
    c_.file("S.BIN", std::string(kData.begin(), kData.end())).time("S.BIN", 2026, 3, 14, 15, 9, 27);
    set_transfer_settings(static_cast<int16_t>(c.program.divisor), static_cast<int16_t>(c.program.method));

    Script script{peer(), c.program, c.peer};
    opening(c.exchange);
    c.stream(script);
    if (c.finish) c.finish(peer());
    else clean_finish(c.exchange, peer());
    run(c.exchange);
    expect_in_step();
    expect_received(c.exchange, c.time_kept);
    EXPECT_EQ(drives_->dos().open_handles(), 0);
    EXPECT_EQ(pc_->machine().uart(1).divisor(), kCommandDivisor);
    if (HasFailure()) return;

    // The same request again, on a clean line: in step from its first byte
    // (once the line is suspect, this machine announces Sync).
    peer().clear_sent();
    opening(c.exchange);
    if (program_sends(c.exchange)) {
        script.program.method = static_cast<uint16_t>(sending_method());
        script.block_to_peer(true, true);
    } else {
        script.block_from_peer(true, true);
    }
    clean_finish(c.exchange, peer());
    run(c.exchange);
    expect_in_step();
    expect_received(c.exchange, kTime);
}

// ---- the cases ----------------------------------------------------------

// The close with the peer's lines (and final ACK) as they arrive here.
std::function<void(test::ScriptedLine&)> sender_close(Exchange e, Bytes first_line, Bytes second_line,
                                                      uint8_t final_ack = ACK) {
    return [=](test::ScriptedLine& p) {
        p.expect(Bytes{SYN, SUB}).reply(first_line).expect(kTime);
        if (e == Exchange::kServeGet) p.reply(second_line).expect(kTrailer);
        else p.reply(second_line + one(final_ack));
    };
}

// The close with the peer's marker, date and time and trailer as they
// arrive here.
std::function<void(test::ScriptedLine&)> receiver_close(Exchange e, Bytes marker, Bytes time,
                                                        Bytes trailer = kTrailer) {
    return [=](test::ScriptedLine& p) {
        if (marker != Bytes{SYN, SUB}) p.reply(marker).pause_ticks(36);  // no answer: the marker goes again
        p.reply(Bytes{SYN, SUB}).expect(bytes("\r\n")).reply(time);
        if (e == Exchange::kServePut) p.expect(bytes("\r\n") + one(ACK));
        else p.expect(bytes("\r\n")).reply(trailer);
    };
}

void add(std::vector<FlipCase>& to, const std::string& prefix, std::vector<FlipCase> cases) {
    for (FlipCase& c : cases) {
        c.name = prefix + c.name;
        to.push_back(std::move(c));
    }
}

// ---- rows at more bit positions -------------------------------------------

// The length as the receiver saw it, shorter or longer than the 600 sent.
// A receiver that awaits more data refuses once its own limit for them runs
// out (this system's is 180 ticks; another may choose a shorter one).
FlipCase length_to_peer(Exchange e, uint16_t seen, bool sync, int peer_limit = 180) {
    const std::string name = std::string(sync ? "Sync" : "") + "LengthSeenAs" + std::to_string(seen) +
                             (peer_limit == 180 ? "" : "PeerLimit" + std::to_string(peer_limit)) + "ToPeer";
    return {name, e,
            [seen, sync, peer_limit](Script& s) {
                s.header_to_peer();
                s.words_to_peer(1, 1);
                s.p.reply(one(kSignal), 1);
                if (seen > kLength) {
                    // The peer waits for the rest, in vain, and refuses.
                    if (sync) s.echoes_to_peer(kData, kData);
                    else s.p.expect(kData);
                    s.p.pause_ticks(peer_limit + 1).reply(Bytes{SYN, NAK}, kCommandDivisor);
                } else if (sync) {
                    s.echoes_to_peer(head(seen), head(seen));
                    s.echoes_to_peer(slice(kData, seen, 3), Bytes{kSignal, SYN, NAK}, kCommandDivisor);
                    s.p.expect(one(kData[seen + 3u]));
                } else {
                    s.p.expect(head(seen)).reply(one(kSignal), kCommandDivisor);
                    s.p.expect(word(static_cast<uint16_t>(checksum(head(seen)) ^ 0x8000))).reply(Bytes{SYN, NAK});
                }
                s.rejected_then_taken();
            },
            Transfer{1, static_cast<uint16_t>(sync ? 2 : 1)}};
}

FlipCase length_from_peer(Exchange e, uint16_t seen, bool sync) {
    const std::string name = std::string(sync ? "Sync" : "") + "LengthSeenAs" + std::to_string(seen) + "FromPeer";
    return {name, e,
            [seen, sync](Script& s) {
                s.header_from_peer(seen);
                s.words_from_peer(1, 1);
                s.p.expect(one(kSignal));
                if (seen > kLength) {
                    if (sync) s.echoes_from_peer(kData);
                    else s.p.reply(kData, 1);
                    s.p.expect(Bytes{SYN, NAK});  // once the wait for the rest runs out
                } else if (sync) {
                    s.echoes_from_peer(head(seen));
                    s.p.expect(one(kSignal)).reply(slice(kData, seen, 2), 1).expect(Bytes{SYN, NAK});
                    s.p.reply(slice(kData, seen + 2u, 2), 1).pause_ticks(19);
                } else {
                    s.p.reply(head(seen), 1);
                    s.p.expect(one(kSignal)).reply(word(static_cast<uint16_t>(checksum(head(seen)) ^ 0x8000)));
                    s.p.expect(Bytes{SYN, NAK});
                }
                s.resent_and_taken();
            },
            Transfer{1, static_cast<uint16_t>(sync ? 2 : 1)}};
}

std::string hex_name(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

std::vector<FlipCase> more_sender_positions(Exchange e) {
    const uint16_t sum = checksum(kData);
    const uint16_t refused = static_cast<uint16_t>(sum ^ 0x8000);
    std::vector<FlipCase> cases;
    for (const uint16_t seen : {601, 856, 592, 88}) {
        cases.push_back(length_to_peer(e, seen, false));
        cases.push_back(length_to_peer(e, seen, true));
    }
    // The peer took two of the bytes sent after its end signal as the
    // checksum and answered at once: the SYN of its verdict went by at the
    // transfer speed, the NAK and a byte of the rest arrive here.
    cases.push_back({"LengthSeenAs592VerdictSynLostToPeer", e, [](Script& s) {
                         s.header_to_peer();
                         s.words_to_peer(1, 1);
                         s.p.reply(one(kSignal), 1).expect(head(592)).reply(one(kSignal), kCommandDivisor);
                         s.p.expect(word(static_cast<uint16_t>(checksum(head(592)) ^ 0x8000)));
                         s.p.reply(Bytes{NAK, 0x3C});
                         s.rejected_then_taken();
                     }});
    cases.push_back(length_to_peer(e, 601, false, 100));
    cases.push_back(length_to_peer(e, 601, true, 100));
    cases.push_back({"LengthSeenAs8258ToPeer", e, [](Script& s) {
                         s.header_to_peer();
                         s.words_to_peer(1, 1);
                         s.p.reply(Bytes{SYN, NAK});
                         s.rejected_then_taken();
                     }});
    cases.push_back({"HeaderAckAs86FromPeer", e, [sum](Script& s) {
                         s.p.expect(Bytes{SYN, SOH}).reply(one(ACK ^ 0x80)).expect(word(kLength));
                         s.words_to_peer(1, 1);
                         s.p.reply(one(kSignal), 1).expect(kData).reply(one(kSignal), kCommandDivisor);
                         s.p.expect(word(sum)).reply(Bytes{SYN, ACK});
                     }});
    for (const uint16_t divisor : {0x0003, 0x0101, 0x0009}) {
        cases.push_back({"DivisorAs" + hex_name(divisor) + "FromPeer", e, [divisor, refused](Script& s) {
                             s.header_to_peer();
                             s.words_to_peer(divisor, 1);
                             s.p.reply(one(kSignal), 1).expect(kData).reply(one(kSignal), kCommandDivisor);
                             s.p.expect(word(refused)).reply(Bytes{SYN, NAK});
                             s.rejected_then_taken();
                         }});
    }
    for (const uint16_t method : {0x0005, 0x0003, 0x8001}) {
        cases.push_back({"MethodAs" + hex_name(method) + "FromPeer", e, [method, refused](Script& s) {
                             s.header_to_peer();
                             s.words_to_peer(1, method);
                             s.p.reply(one(kSignal), 1).expect(kData).reply(one(kSignal), kCommandDivisor);
                             s.p.expect(word(refused)).reply(Bytes{SYN, NAK});
                             s.rejected_then_taken();
                         }});
    }
    for (const uint8_t ready : {0x86, 0x07}) {
        cases.push_back({"ReadySignalAs" + hex_name(ready) + "FromPeer", e, [ready, sum](Script& s) {
                             s.header_to_peer();
                             s.words_to_peer(1, 1);
                             s.p.reply(one(ready)).expect(kData).reply(one(kSignal), kCommandDivisor);
                             s.p.expect(word(sum)).reply(Bytes{SYN, ACK});
                         }});
    }
    cases.push_back({"EndSignalAsSynFromPeer", e, [sum](Script& s) {
                         s.header_to_peer();
                         s.words_to_peer(1, 1);
                         s.p.reply(one(kSignal), 1).expect(kData).reply(one(SYN));
                         s.p.expect(word(sum)).reply(Bytes{SYN, ACK});
                     }});
    const struct {
        const char* name;
        Bytes verdict;
        bool accepted;
    } verdicts[] = {{"VerdictSynAs17FromPeer", {SYN ^ 0x01, ACK}, true},
                    {"VerdictAckAs86FromPeer", {SYN, ACK ^ 0x80}, true},
                    {"VerdictNakAs55FromPeer", {SYN, NAK ^ 0x40}, false},
                    {"VerdictSynAs06BeforeNakFromPeer", {SYN ^ 0x10, NAK}, false}};
    for (const auto& v : verdicts) {
        cases.push_back({v.name, e, [v, sum](Script& s) {
                             s.block_to_peer(true, v.verdict, sum);
                             if (!v.accepted) s.rejected_then_taken();
                         }});
    }
    return cases;
}

std::vector<FlipCase> more_receiver_positions(Exchange e) {
    const uint16_t sum = checksum(kData);
    std::vector<FlipCase> cases;
    for (const uint16_t seen : {601, 856, 592, 88}) {
        cases.push_back(length_from_peer(e, seen, false));
        cases.push_back(length_from_peer(e, seen, true));
    }
    cases.push_back({"LengthSeenAs8258FromPeer", e, [](Script& s) {
                         s.header_from_peer(0x8258);
                         s.words_from_peer(1, 1);
                         s.p.expect(Bytes{SYN, NAK});
                         s.resent_and_taken();
                     }});
    const struct {
        const char* name;
        Bytes header;
    } headers[] = {{"HeaderSynAsAckFromPeer", {SYN ^ 0x10, SOH}}, {"HeaderSohAs00FromPeer", {SYN, SOH ^ 0x01}}};
    for (const auto& h : headers) {
        cases.push_back({h.name, e, [h](Script& s) {
                             s.p.reply(h.header).pause_ticks(18);
                             s.block_from_peer(true, true);
                         }});
    }
    for (const auto& [divisor, method] : {std::pair<uint16_t, uint16_t>{0x0101, 1}, {0x0005, 1}, {1, 0x0101}, {1, 3}}) {
        cases.push_back({"WordsAs" + hex_name(divisor) + hex_name(method) + "FromPeer", e,
                         [divisor = divisor, method = method](Script& s) {
                             s.header_from_peer(kLength);
                             s.words_from_peer(divisor, method);  // refused before the data
                             s.p.expect(Bytes{SYN, NAK});
                             s.resent_and_taken();
                         }});
    }
    for (const auto& [at, mask] : {std::pair<size_t, uint8_t>{0, 0x01}, {599, 0x80}}) {
        cases.push_back({"DataByte" + std::to_string(at) + "FromPeer", e, [at = at, mask = mask, sum](Script& s) {
                             s.header_from_peer(kLength);
                             s.words_from_peer(1, 1);
                             s.p.expect(one(kSignal)).reply(flipped(kData, at, mask), 1);
                             s.p.expect(one(kSignal)).reply(word(sum)).expect(Bytes{SYN, NAK});
                             s.resent_and_taken();
                         }});
    }
    cases.push_back({"ChecksumHighByteFromPeer", e, [sum](Script& s) {
                         s.header_from_peer(kLength);
                         s.words_from_peer(1, 1);
                         s.p.expect(one(kSignal)).reply(kData, 1);
                         s.p.expect(one(kSignal)).reply(word(static_cast<uint16_t>(sum ^ 0x2000)));
                         s.p.expect(Bytes{SYN, NAK});
                         s.resent_and_taken();
                     }});
    return cases;
}

// This machine sends the block; each byte of the exchange flipped.
std::vector<FlipCase> sender_cases(Exchange e) {
    const auto clean = [](Script& s) { s.block_to_peer(true, true); };
    const uint16_t sum = checksum(kData);
    const uint16_t refused = static_cast<uint16_t>(sum ^ 0x8000);
    std::vector<FlipCase> cases = {
        // This machine's bytes, flipped on their way to the peer.
        {"HeaderSynToPeer", e,
         [](Script& s) {
             s.p.expect(Bytes{SYN, SOH});  // seen as 17 01: no header, no answer; it goes again
             s.block_to_peer(true, true);
         }},
        {"HeaderSohToPeer", e,
         [](Script& s) {
             s.p.expect(Bytes{SYN, SOH});  // seen as 16 11
             s.block_to_peer(true, true);
         }},
        {"LengthBeyondTheBufferToPeer", e,
         [](Script& s) {
             s.header_to_peer();  // seen as 0x4258: refused before the data
             s.words_to_peer(1, 1);
             s.p.reply(Bytes{SYN, NAK});
             s.rejected_then_taken();
         }},
        {"DivisorToAnOfferedOneToPeer", e,
         [sum](Script& s) {
             s.header_to_peer();  // 2 seen as 6: the peer takes the data at 19,200, garbled
             s.words_to_peer(1, 1);
             s.p.reply(one(kSignal), 6).expect(kData).reply(one(kSignal), kCommandDivisor);
             s.p.expect(word(sum)).reply(Bytes{SYN, NAK});
             s.rejected_then_taken();
         },
         Transfer{2, 1}},
        {"DivisorToNoneOfferedToPeer", e,
         [](Script& s) {
             s.header_to_peer();  // 1 seen as 0x0101: refused before the data
             s.words_to_peer(1, 1);
             s.p.reply(Bytes{SYN, NAK});
             s.rejected_then_taken();
         }},
        {"MethodToPeer", e,
         [](Script& s) {
             s.header_to_peer();  // 1 seen as 5: refused before the data
             s.words_to_peer(1, 1);
             s.p.reply(Bytes{SYN, NAK});
             s.rejected_then_taken();
         }},
        {"DataToPeer", e,
         [](Script& s) {
             s.block_to_peer(true, false);  // a byte arrived otherwise: the sums differ
             s.rejected_then_taken();
         }},
        {"ChecksumToPeer", e,
         [](Script& s) {
             s.block_to_peer(true, false);
             s.rejected_then_taken();
         }},
        // With Sync (this machine's settings): the echoes tell.
        {"SyncDataToPeer", e,
         [](Script& s) {
             const Bytes got = flipped(kData, 100, 0x04);
             s.header_to_peer();
             s.words_to_peer(1, 1);
             s.p.reply(one(kSignal), 1);
             s.echoes_to_peer(kData, got);  // the peer echoes what it got
             s.p.reply(one(kSignal), kCommandDivisor).expect(word(static_cast<uint16_t>(checksum(kData) ^ 0x8000)));
             s.p.reply(Bytes{SYN, NAK});
             s.rejected_then_taken();
         },
         Transfer{1, 2}},
        {"SyncEchoFromPeer", e,
         [](Script& s) {
             s.header_to_peer();
             s.words_to_peer(1, 1);
             s.p.reply(one(kSignal), 1);
             s.echoes_to_peer(kData, flipped(kData, 300, 0x80));
             s.p.reply(one(kSignal), kCommandDivisor).expect(word(static_cast<uint16_t>(checksum(kData) ^ 0x8000)));
             s.p.reply(Bytes{SYN, NAK});  // the checksum does not match what it got
             s.rejected_then_taken();
         },
         Transfer{1, 2}},

        // The peer's bytes, flipped on their way here.
        {"HeaderAckFromPeer", e,
         [sum](Script& s) {
             s.p.expect(Bytes{SYN, SOH}).reply(one(ACK ^ 0x10)).expect(word(kLength));
             s.words_to_peer(1, 1);
             s.p.reply(one(kSignal), 1).expect(kData).reply(one(kSignal), kCommandDivisor);
             s.p.expect(word(sum)).reply(Bytes{SYN, ACK});
         }},
        {"DivisorFromPeer", e,
         [refused](Script& s) {
             s.header_to_peer();
             s.words_to_peer(0x0005, 1);  // 1 seen as 5: the block goes, refused by its checksum
             s.p.reply(one(kSignal), 1).expect(kData).reply(one(kSignal), kCommandDivisor);
             s.p.expect(word(refused)).reply(Bytes{SYN, NAK});
             s.rejected_then_taken();
         }},
        {"DivisorToAnOfferedOneFromPeer", e,
         [sum](Script& s) {
             s.header_to_peer();
             s.words_to_peer(6, 1);  // 2 seen as 6: the data go at 19,200, the peer takes them garbled
             s.p.reply(one(kSignal), 2).expect(kData).reply(one(kSignal), kCommandDivisor);
             s.p.expect(word(sum)).reply(Bytes{SYN, NAK});
             s.rejected_then_taken();
         },
         Transfer{1, 1}, Transfer{2, 1}},
        {"MethodFromPeer", e,
         [refused](Script& s) {
             s.header_to_peer();
             s.words_to_peer(1, 0x0101);
             s.p.reply(one(kSignal), 1).expect(kData).reply(one(kSignal), kCommandDivisor);
             s.p.expect(word(refused)).reply(Bytes{SYN, NAK});
             s.rejected_then_taken();
         }},
        {"ReadySignalAsSynFromPeer", e,
         [sum](Script& s) {
             s.header_to_peer();
             s.words_to_peer(1, 1);
             s.p.reply(one(SYN)).expect(kData).reply(one(kSignal), kCommandDivisor);
             s.p.expect(word(sum)).reply(Bytes{SYN, ACK});
         }},
        {"EndSignalFromPeer", e,
         [sum](Script& s) {
             s.header_to_peer();
             s.words_to_peer(1, 1);
             s.p.reply(one(kSignal), 1).expect(kData).reply(one(kSignal ^ 0x80));
             s.p.expect(word(sum)).reply(Bytes{SYN, ACK});
         }},
        {"VerdictSynFromPeer", e, [sum](Script& s) { s.block_to_peer(true, Bytes{SYN ^ 0x10, ACK}, sum); }},
        {"VerdictAckFromPeer", e, [sum](Script& s) { s.block_to_peer(true, Bytes{SYN, ACK ^ 0x01}, sum); }},
        {"VerdictNakFromPeer", e,
         [sum](Script& s) {
             s.block_to_peer(true, Bytes{SYN, NAK ^ 0x04}, sum);
             s.rejected_then_taken();
         }},
    };
    const std::vector<FlipCase> more = more_sender_positions(e);
    cases.insert(cases.end(), more.begin(), more.end());
    if (printing(e)) {
        // The peer's scan misses the marker and finds the trailer's SYN SUB;
        // a trailer whose CR came flipped ends at its LF there.
        cases.push_back({"MarkerToPeer", e, clean});
        cases.push_back({"TrailerToPeer", e, clean});
        if (e == Exchange::kPrintRequest) {
            cases.push_back({"FinalAckFromPeer", e, clean, {}, {},
                             [](test::ScriptedLine& p) { p.expect(kPrintClose).reply(one(ACK ^ 0x02)); }});
        }
        return cases;
    }
    std::vector<FlipCase> close = {
        {"MarkerSynToPeer", e, clean, {}, {},
         [e](test::ScriptedLine& p) {
             p.expect(Bytes{SYN, SUB});  // seen as 17 1A: no answer; it goes again
             sender_close(e, bytes("\r\n"), bytes("\r\n"))(p);
         }},
        {"MarkerSubToPeer", e, clean, {}, {},
         [e](test::ScriptedLine& p) {
             p.expect(Bytes{SYN, SUB});  // seen as 16 1B
             sender_close(e, bytes("\r\n"), bytes("\r\n"))(p);
         }},
        // The date and time bytes have no check: the peer keeps what it
        // got, and both go on in step.
        {"TimeToPeer", e, clean},

        {"FirstLineCrFromPeer", e, clean, {}, {}, sender_close(e, Bytes{CR ^ 0x01, LF}, bytes("\r\n"))},
        {"FirstLineLfFromPeer", e, clean, {}, {}, sender_close(e, Bytes{CR, LF ^ 0x20}, bytes("\r\n"))},
        {"SecondLineCrFromPeer", e, clean, {}, {}, sender_close(e, bytes("\r\n"), Bytes{CR ^ 0x40, LF})},
        {"SecondLineLfFromPeer", e, clean, {}, {}, sender_close(e, bytes("\r\n"), Bytes{CR, LF ^ 0x01})},
    };
    cases.insert(cases.end(), close.begin(), close.end());
    if (e == Exchange::kPutRequest) {
        cases.push_back({"FinalAckFromPeer", e, clean, {}, {},
                         sender_close(e, bytes("\r\n"), bytes("\r\n"), ACK ^ 0x02)});
    }
    return cases;
}

// The peer sends the block; each byte of the exchange flipped.
std::vector<FlipCase> receiver_cases(Exchange e) {
    const auto clean = [](Script& s) { s.block_from_peer(true, true); };
    const uint16_t sum = checksum(kData);
    const uint16_t refused = static_cast<uint16_t>(sum ^ 0x8000);
    std::vector<FlipCase> cases = {
        // The peer's bytes, flipped on their way here.
        {"HeaderSynFromPeer", e,
         [](Script& s) {
             s.p.reply(Bytes{SYN ^ 0x01, SOH}).pause_ticks(18);  // no answer: the header goes again
             s.block_from_peer(true, true);
         }},
        {"HeaderSohFromPeer", e,
         [](Script& s) {
             s.p.reply(Bytes{SYN, SOH ^ 0x10}).pause_ticks(18);
             s.block_from_peer(true, true);
         }},
        {"LengthBeyondTheBufferFromPeer", e,
         [](Script& s) {
             s.header_from_peer(kLength ^ 0x4000);  // refused before the data
             s.words_from_peer(1, 1);
             s.p.expect(Bytes{SYN, NAK});
             s.resent_and_taken();
         }},
        {"LengthShorterWhileTheDataRunOnFromPeer", e,
         [sum](Script& s) {
             s.header_from_peer(kLength ^ 0x0008);  // the rest arrives at command speed, garbled
             s.words_from_peer(1, 1);
             s.p.expect(one(kSignal)).reply(kData, 1);
             s.p.expect(one(kSignal)).reply(word(static_cast<uint16_t>(sum ^ 0x8000)));
             s.p.expect(Bytes{SYN, NAK});
             s.resent_and_taken();
         }},
        {"DivisorToNoneOfferedFromPeer", e,
         [](Script& s) {
             s.header_from_peer(kLength);
             s.words_from_peer(3, 1);  // refused before the data
             s.p.expect(Bytes{SYN, NAK});
             s.resent_and_taken();
         }},
        {"DivisorToAnOfferedOneFromPeer", e,
         [sum](Script& s) {
             s.header_from_peer(kLength);
             s.words_from_peer(6, 1);  // 2 seen as 6: the data arrive garbled at 19,200
             s.p.expect(one(kSignal)).reply(kData, 2);
             s.p.expect(one(kSignal)).reply(word(sum)).expect(Bytes{SYN, NAK});
             s.resent_and_taken();
         },
         Transfer{1, 1}, Transfer{2, 1}},
        {"MethodFromPeer", e,
         [](Script& s) {
             s.header_from_peer(kLength);
             s.words_from_peer(1, 5);  // refused before the data
             s.p.expect(Bytes{SYN, NAK});
             s.resent_and_taken();
         }},
        {"DataFromPeer", e,
         [sum](Script& s) {
             s.header_from_peer(kLength);
             s.words_from_peer(1, 1);
             s.p.expect(one(kSignal)).reply(flipped(kData, 100, 0x04), 1);
             s.p.expect(one(kSignal)).reply(word(sum)).expect(Bytes{SYN, NAK});
             s.resent_and_taken();
         }},
        {"ChecksumFromPeer", e,
         [](Script& s) {
             s.block_from_peer(true, false);
             s.resent_and_taken();
         }},
        // With Sync (this machine's settings): each byte echoed.
        {"SyncDataFromPeer", e,
         [](Script& s) {
             s.header_from_peer(kLength);
             s.words_from_peer(1, 1);
             s.p.expect(one(kSignal));
             s.echoes_from_peer(flipped(kData, 100, 0x04));  // the echo tells the peer
             s.p.expect(one(kSignal)).reply(word(static_cast<uint16_t>(checksum(kData) ^ 0x8000)));
             s.p.expect(Bytes{SYN, NAK});
             s.resent_and_taken();
         },
         Transfer{1, 2}},
        {"SyncEchoToPeer", e,
         [](Script& s) {
             s.header_from_peer(kLength);
             s.words_from_peer(1, 1);
             s.p.expect(one(kSignal));
             s.echoes_from_peer(kData);  // an echo arrived there otherwise
             s.p.expect(one(kSignal)).reply(word(static_cast<uint16_t>(checksum(kData) ^ 0x8000)));
             s.p.expect(Bytes{SYN, NAK});
             s.resent_and_taken();
         },
         Transfer{1, 2}},
        // This machine's bytes, flipped on their way to the peer.
        {"HeaderAckToPeer", e, clean},  // any byte is the answer
        {"DivisorToPeer", e,
         [refused](Script& s) {
             s.header_from_peer(kLength);
             s.words_from_peer(1, 1);  // 1 seen as 5: the peer sends, with a checksum that cannot match
             s.p.expect(one(kSignal)).reply(kData, 1);
             s.p.expect(one(kSignal)).reply(word(refused)).expect(Bytes{SYN, NAK});
             s.resent_and_taken();
         }},
        {"DivisorToAnOfferedOneToPeer", e,
         [sum](Script& s) {
             s.header_from_peer(kLength);
             s.words_from_peer(1, 1);  // 2 seen as 6: the peer sends at 19,200
             s.p.expect(one(kSignal)).reply(kData, 6);
             s.p.expect(one(kSignal)).reply(word(sum)).expect(Bytes{SYN, NAK});
             s.resent_and_taken();
         },
         Transfer{2, 1}},
        {"MethodToPeer", e,
         [refused](Script& s) {
             s.header_from_peer(kLength);
             s.words_from_peer(1, 1);  // 1 seen as 0x0101
             s.p.expect(one(kSignal)).reply(kData, 1);
             s.p.expect(one(kSignal)).reply(word(refused)).expect(Bytes{SYN, NAK});
             s.resent_and_taken();
         }},
        {"ReadySignalAsSynToPeer", e,
         [sum](Script& s) {
             s.header_from_peer(kLength);
             s.words_from_peer(1, 1);
             s.p.expect(one(kSignal)).pause_ticks(3).reply(kData, 1);  // the peer looked for a NAK after it
             s.p.expect(one(kSignal)).reply(word(sum)).expect(Bytes{SYN, ACK});
         }},
        {"EndSignalToPeer", e, clean},  // only its arrival counts
        {"VerdictToPeer", e, clean},    // one flip still tells ACK from NAK
    };
    const std::vector<FlipCase> more = more_receiver_positions(e);
    cases.insert(cases.end(), more.begin(), more.end());
    if (printing(e)) {
        // No marker goes again here: the trailer's SYN SUB ends the stream
        // when the marker was missed.
        const auto close_with = [e](Bytes close) {
            return [e, close](test::ScriptedLine& p) {
                p.reply(close);
                if (e == Exchange::kServePrint) p.expect(one(ACK));
            };
        };
        cases.push_back({"MarkerSynFromPeer", e, clean, {}, {}, close_with(flipped(kPrintClose, 0, 0x01))});
        cases.push_back({"MarkerSubFromPeer", e, clean, {}, {}, close_with(flipped(kPrintClose, 1, 0x01))});
        cases.push_back({"TrailerCrFromPeer", e, clean, {}, {}, close_with(flipped(kPrintClose, 5, 0x01))});
        cases.push_back({"TrailerSubAsLfFromPeer", e, clean, {}, {}, close_with(flipped(kPrintClose, 3, 0x10))});
        if (e == Exchange::kServePrint) cases.push_back({"FinalAckToPeer", e, clean});
        return cases;
    }
    std::vector<FlipCase> close = {
        {"MarkerSynFromPeer", e, clean, {}, {}, receiver_close(e, Bytes{SYN ^ 0x01, SUB}, kTime)},
        {"MarkerSubFromPeer", e, clean, {}, {}, receiver_close(e, Bytes{SYN, SUB ^ 0x01}, kTime)},
        {"MarkerSubAsLfFromPeer", e, clean, {}, {}, receiver_close(e, Bytes{SYN, SUB ^ 0x10}, kTime)},
        {"SecondsFromPeer", e, clean, {}, {}, receiver_close(e, Bytes{SYN, SUB}, flipped(kTime, 0, 0x01)),
         flipped(kTime, 0, 0x01)},
        {"MinutesFromPeer", e, clean, {}, {}, receiver_close(e, Bytes{SYN, SUB}, flipped(kTime, 1, 0x20)),
         flipped(kTime, 1, 0x20)},
        {"HoursFromPeer", e, clean, {}, {}, receiver_close(e, Bytes{SYN, SUB}, flipped(kTime, 2, 0x04)),
         flipped(kTime, 2, 0x04)},
        {"DayFromPeer", e, clean, {}, {}, receiver_close(e, Bytes{SYN, SUB}, flipped(kTime, 3, 0x02)),
         flipped(kTime, 3, 0x02)},
        {"MonthFromPeer", e, clean, {}, {}, receiver_close(e, Bytes{SYN, SUB}, flipped(kTime, 4, 0x80)),
         kTime},  // beyond the month's bits: masked away
        {"YearFromPeer", e, clean, {}, {}, receiver_close(e, Bytes{SYN, SUB}, flipped(kTime, 5, 0x08)),
         flipped(kTime, 5, 0x08)},

        {"LineEndToPeer", e, clean},  // any two bytes are the line
    };
    cases.insert(cases.end(), close.begin(), close.end());
    if (e == Exchange::kFetch) {
        Bytes cr = kTrailer, sub_as_lf = kTrailer;
        cr[6] ^= 0x01;
        sub_as_lf[2] ^= 0x10;
        cases.push_back({"TrailerCrFromPeer", e, clean, {}, {}, receiver_close(e, Bytes{SYN, SUB}, kTime, cr)});
        cases.push_back(
            {"TrailerSubAsLfFromPeer", e, clean, {}, {}, receiver_close(e, Bytes{SYN, SUB}, kTime, sub_as_lf)});
    }
    return cases;
}

std::vector<FlipCase> all_cases() {
    std::vector<FlipCase> cases;
    add(cases, "ServeGet_", sender_cases(Exchange::kServeGet));
    add(cases, "PutRequest_", sender_cases(Exchange::kPutRequest));
    add(cases, "ServePut_", receiver_cases(Exchange::kServePut));
    add(cases, "Fetch_", receiver_cases(Exchange::kFetch));
    add(cases, "PrintRequest_", sender_cases(Exchange::kPrintRequest));
    add(cases, "ServeGetPrint_", sender_cases(Exchange::kServeGetPrint));
    add(cases, "ServePrint_", receiver_cases(Exchange::kServePrint));
    add(cases, "GetPrintRequest_", receiver_cases(Exchange::kGetPrintRequest));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Flips, ExchangeFlips, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace exchangetest
