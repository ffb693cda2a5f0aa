// The sending side of one block exchange: header, length, agreement, the
// data at the agreed speed, the checksum.
#include "link/block_answers.h"
#include "link/exchange_report.h"
#include "link/control_bytes.h"
#include "link/fresh_request.h"
#include "link/link_bytes.h"
#include "link/link_settings.h"
#include "link/pacing.h"
#include "link/receive_queue.h"
#include "link/running_total.h"
#include "link/block_exchange.h"
#include "link/transfer_uart.h"
#include "link/uart_driver.h"

#include <bit>

namespace {

// The receiver's answer to the header comes at once: a header resent after
// about a second without one costs nothing on a clean line. The tries
// together last about as long as one wait of kTransferWaitTicks (each
// wait ends one tick after its limit).
constexpr int kHeaderTries = 10;
constexpr int kHeaderAnswerTicks = kTransferWaitTicks / kHeaderTries - 1;
// SYN NAK's two bytes follow each other within one pacing delay.
constexpr int kRefusalFollowTicks = 2;
// An echo comes back at once: after one that differed, none within this
// many ticks means the receiver has stopped echoing.
constexpr int kStoppedEchoTicks = 18;

// No Sync: the bytes are streamed as fast as the transmitter takes them.
// The receiver sends nothing while they stream but its end signal once it
// has all it expects: one that comes before the last byte is out means it
// took a shorter length than was sent, and the rest stays unsent.
int send_streamed(int length, const uint8_t* data, uint16_t* sum, RunningTotal* shown, bool* cut_short) {
    for (int i = 0; i < length; ++i) {
        if (uart_wait_transmitter() < 0) return -1;
        if (i > 0 && uart_data_ready()) {
            *cut_short = true;
            return 0;
        }
        uart_write_data(data[i]);
        *sum = static_cast<uint16_t>(*sum + data[i]);
        if (shown != nullptr) shown->moved(i + 1);
    }
    return 0;
}

// What the echoes of a Sync block showed.
struct Echoes {
    uint16_t sum = 0;
    bool differed = false;  // some byte came back otherwise than it was sent
    bool stopped = false;   // ... and then none came back: the receiver has rejected the block
};

// Sync: each byte waits for the receiver's echo, which is the byte as it
// arrived there. A receiver that took a shorter length than was sent (a
// flipped bit) ends the data early: its end signal comes back as an echo
// that differs, then the SYN NAK it gives when the next bytes make a
// checksum that does not match, and then nothing. So once an echo has
// differed, one that does not come within kStoppedEchoTicks means the
// receiver has stopped, and rejected the block.
int send_echoed(int length, const uint8_t* data, uint16_t* sum, Echoes* echoes, RunningTotal* shown) {
    for (int i = 0; i < length; ++i) {
        uart_write_data(data[i]);
        if (echoes->differed ? uart_wait_received_within(kStoppedEchoTicks) < 0 : uart_wait_received() < 0) {
            echoes->stopped = echoes->differed;
            return -1;
        }
        const uint8_t echo = uart_read_data();
        echoes->sum = static_cast<uint16_t>(echoes->sum + echo);
        if (echo != data[i]) echoes->differed = true;
        *sum = static_cast<uint16_t>(*sum + data[i]);
        if (shown != nullptr) shown->moved(i + 1);
    }
    return 0;
}

// The 16-bit sum misses two flipped bits that cancel out (the same bit,
// one set and one cleared); the echoes do not. When they show a byte that
// arrived otherwise than it was sent (or came back so), or the agreement
// was a guess, a checksum that neither the data nor the echoes add up to
// makes the receiver reject the block, and it goes again.
uint16_t checksum_to_send(uint16_t sum, const Echoes& echoes, bool doubtful) {
    if (!echoes.differed && !doubtful) return sum;
    const uint16_t refused = static_cast<uint16_t>(sum ^ 0x8000);
    return refused != echoes.sum ? refused : static_cast<uint16_t>(sum ^ 0x4000);
}

// A word of the receiver's that is no value the settings offer was one of
// those values with a bit flipped on the way: the one nearest to it in bits
// (the first of them on a tie).
int16_t nearest_in_bits(uint16_t word, const int16_t* values, int count) {
    int16_t nearest = values[0];
    int fewest = 17;
    for (int i = 0; i < count; ++i) {
        const int flips = std::popcount(static_cast<uint16_t>(word ^ static_cast<uint16_t>(values[i])));
        if (flips < fewest) {
            fewest = flips;
            nearest = values[i];
        }
    }
    return nearest;
}

int16_t nearest_divisor(uint16_t word) {
    int16_t divisors[kTransferSpeedCount];
    for (int i = 0; i < kTransferSpeedCount; ++i) divisors[i] = kTransferSpeeds[i].divisor;
    return nearest_in_bits(word, divisors, kTransferSpeedCount);
}

int16_t nearest_method(uint16_t word) {
    constexpr int16_t kMethods[] = {kMethodNoSync, kMethodSync};
    return nearest_in_bits(word, kMethods, 2);
}

struct SenderAgreement {
    int16_t divisor;
    int16_t method;
    bool doubtful;  // a guess: the block must not be accepted
};

// The receiver agreed from the words it saw, and waits for the data; the
// sender must not leave it waiting. Where every value it may have sent
// gives the same agreement (ours is the slowest speed, or Sync), a flipped
// word changes nothing. Otherwise the block goes at the most likely
// agreement with a checksum that cannot match, so the receiver rejects it
// and it goes again, both sides in step. A value outside the settings is
// never taken up as it stands.
SenderAgreement agree_as_sender(uint16_t their_divisor, uint16_t their_method, int16_t own_method) {
    SenderAgreement a{0, 0, false};
    const auto divisor = static_cast<int16_t>(their_divisor);
    const auto method = static_cast<int16_t>(their_method);
    const int16_t slowest = kTransferSpeeds[kTransferSpeedCount - 1].divisor;
    if (transfer_divisor_allowed(divisor) || transfer_divisor() == slowest) {
        a.divisor = transfer_divisor_allowed(divisor) ? agree(transfer_divisor(), divisor) : slowest;
    } else {
        a.divisor = agree(transfer_divisor(), nearest_divisor(their_divisor));
        a.doubtful = true;
    }
    if (transfer_method_allowed(method) || own_method == kMethodSync) {
        a.method = transfer_method_allowed(method) ? agree(own_method, method) : kMethodSync;
    } else {
        a.method = agree(own_method, nearest_method(their_method));
        a.doubtful = true;
    }
    return a;
}

// The receiver answers the header with one byte at once; any byte after
// it is that answer, whatever a flipped bit made of it. When none comes
// the header itself was garbled and never recognised, so it goes again,
// until kTransferWaitTicks have passed; the block then goes on without
// the answer.
void send_header() {
    for (int try_count = 0; try_count < kHeaderTries; ++try_count) {
        link_send_byte(SYN);
        pacing_delay();
        const AnswerMark sent = send_byte_answered(SOH);
        pacing_delay();
        if (await_answer_byte_within(sent, kHeaderAnswerTicks) >= 0) return;
        if (fresh_request_pending()) return;  // the receiver asked anew instead
    }
}

// A receiver that refuses the agreement answers SYN NAK at once where the
// ready signal was awaited; a ready signal is never followed by a byte
// before the data. So a "ready signal" that is SYN, followed at once by a
// NAK, is that refusal.
bool refused_at_agreement(int ready) {
    if (ready != SYN) return false;
    return near_byte(link_wait_byte(kRefusalFollowTicks), NAK);
}

// The ticks the data of a block may still take on the line once the last
// byte is written: all of them, when the line's buffers held them (ten
// bits a byte at 115,200 / divisor bit/s, 1,193,182 / 65,536 ticks a
// second), rounded up.
int line_ticks(int length, uint16_t divisor) {
    const uint64_t scaled = static_cast<uint64_t>(length) * divisor * 10 * 1193182;
    constexpr uint64_t kPerTick = 115200ull * 65536;
    return static_cast<int>((scaled + kPerTick - 1) / kPerTick);
}

// No end signal came within kEndSignalTicks of the data's arrival: the
// rest of the wait, at command speed. SYN NAK there is the refusal of a
// receiver that awaited more data; any other byte a late end signal.
// kBlockRefused, kBlockSent (the end signal), or kBlockUnanswered.
int late_end_signal() {
    const int late = link_wait_byte(kTransferWaitTicks - kEndSignalTicks + 4);
    if (late < 0) return kBlockUnanswered;
    return refused_at_agreement(late) ? kBlockRefused : kBlockSent;
}

}  // namespace

int block_send(int length, const uint8_t* data, int16_t own_method, RunningTotal* shown) {
    send_header();
    if (fresh_request_pending()) return kBlockUnanswered;
    const AnswerMark length_sent = send_word_answered(static_cast<uint16_t>(length));

    // The receiver answers every step at once; one that does not within the
    // time limit has gone.
    const int their_divisor = await_answer_word(length_sent);
    if (their_divisor < 0) return kBlockUnanswered;
    const int their_method = await_answer_word(send_word_answered(static_cast<uint16_t>(transfer_divisor())));
    if (their_method < 0) return kBlockUnanswered;
    const AnswerMark method_sent = send_word_answered(static_cast<uint16_t>(own_method));
    const SenderAgreement agreed =
        agree_as_sender(static_cast<uint16_t>(their_divisor), static_cast<uint16_t>(their_method), own_method);

    // The ready signal comes at the transfer speed: only its arrival counts.
    const int ready = await_answer_byte(method_sent);
    if (ready < 0) return kBlockUnanswered;
    if (refused_at_agreement(ready)) return kBlockRefused;

    enter_transfer_speed(static_cast<uint16_t>(agreed.divisor));
    uint16_t sum = 0;
    Echoes echoes;
    bool cut_short = false;
    int result = agreed.method == kMethodNoSync ? send_streamed(length, data, &sum, shown, &cut_short)
                                                : send_echoed(length, data, &sum, &echoes, shown);
    block_checksum = sum;
    // The data are out: what follows is the receiver's to say.
    if (shown != nullptr) exchange_report().transfer_state(TransferState::kWaitingForRemote);
    // The end signal comes at command speed: again only its arrival counts.
    const bool data_out = result == 0;
    if (data_out && !cut_short) {
        result = uart_wait_received_within(line_ticks(length, static_cast<uint16_t>(agreed.divisor)) + kEndSignalTicks);
    }
    if (result == 0) uart_read_data();
    leave_transfer_speed_sender();
    if (echoes.stopped) return kBlockRefused;
    if (data_out && result < 0) result = late_end_signal();
    if (result == kBlockRefused) return kBlockRefused;
    if (result < 0) return kBlockUnanswered;
    if (cut_short) {
        send_word_answered(static_cast<uint16_t>(sum ^ 0x8000));
        return kBlockCutShort;
    }

    // The verdict follows the receiver's reading of the checksum: anything
    // already waiting is none of it.
    queue_drop_before(send_word_answered(checksum_to_send(sum, echoes, agreed.doubtful)));
    return kBlockSent;
}
