#include "support/noisy_receiver.h"

#include <cstdio>
#include <utility>

namespace test {

namespace {

constexpr uint8_t SOH = 0x01, ACK = 0x06, NAK = 0x15, SYN = 0x16;
constexpr uint8_t kSignal = 0x06;  // the ready and end signals
constexpr uint16_t kOwnDivisor = 1;
constexpr uint16_t kOwnMethod = 1;  // No Sync: the sender's announcement decides

}  // namespace

void NoisyReceiver::set_flips(std::vector<Flip> flips) {
    flips_ = std::move(flips);
    flip_used_.assign(flips_.size(), false);
    crossings_.clear();
    for (const Flip& f : flips_) crossings_[f.offset] = 0;
}

std::vector<NoisyReceiver::Flip> NoisyReceiver::flips_left() const {
    std::vector<Flip> left;
    for (size_t i = 0; i < flips_.size(); ++i) {
        if (!flip_used_[i]) left.push_back(flips_[i]);
    }
    return left;
}

void NoisyReceiver::transmit(uint8_t byte) {
    if (!fault_.empty()) return;
    switch (step_) {
    case Step::kSyn:
        if (byte != SYN) return fail("a header's SYN", byte);
        step_ = Step::kSoh;
        return;
    case Step::kSoh:
        if (byte != SOH) return fail("a header's SOH", byte);
        reply({ACK});
        step_ = Step::kLength;
        return;
    case Step::kData:
        return take_data(byte);
    default:
        return take_word(byte);
    }
}

int NoisyReceiver::receive() {
    if (next_incoming_ == incoming_.size()) return -1;
    const uint8_t byte = incoming_[next_incoming_++];
    if (next_incoming_ == incoming_.size()) {
        incoming_.clear();
        next_incoming_ = 0;
    }
    return byte;
}

// The length, the sender's divisor and method, the checksum: each a word,
// high byte first, answered when whole.
void NoisyReceiver::take_word(uint8_t byte) {
    if (!have_high_) {
        word_high_ = byte;
        have_high_ = true;
        return;
    }
    have_high_ = false;
    const uint16_t word = static_cast<uint16_t>(word_high_ << 8 | byte);
    switch (step_) {
    case Step::kLength:
        if (word < 1 || word > 16384) return fail("a block length", byte);
        length_ = word;
        reply({static_cast<uint8_t>(kOwnDivisor >> 8), static_cast<uint8_t>(kOwnDivisor & 0xFF)});
        step_ = Step::kDivisor;
        return;
    case Step::kDivisor:
        reply({static_cast<uint8_t>(kOwnMethod >> 8), static_cast<uint8_t>(kOwnMethod & 0xFF)});
        step_ = Step::kMethod;
        return;
    case Step::kMethod:
        if (word != 1 && word != 2) return fail("a method", byte);
        block_ = Block{static_cast<uint32_t>(accepted_.size()), length_, word == 2 || kOwnMethod == 2, 0, 0, false,
                       false};
        arrived_.clear();
        sent_sum_ = arrived_sum_ = 0;
        reply({kSignal});  // ready
        step_ = Step::kData;
        return;
    case Step::kChecksum: {
        block_.sum_as_sent = arrived_sum_ == sent_sum_;
        block_.accepted = word == arrived_sum_;
        if (block_.accepted) accepted_.insert(accepted_.end(), arrived_.begin(), arrived_.end());
        blocks_.push_back(block_);
        reply({SYN, block_.accepted ? ACK : NAK});
        step_ = Step::kSyn;
        return;
    }
    default:
        return fail("a word", byte);
    }
}

void NoisyReceiver::take_data(uint8_t byte) {
    const uint32_t offset = block_.offset + static_cast<uint32_t>(arrived_.size());
    auto chosen = crossings_.find(offset);
    const int crossing = chosen == crossings_.end() ? 0 : ++chosen->second;
    const uint8_t arrived = byte ^ flipped(offset, Way::kToReceiver, crossing);
    if (arrived != byte) ++block_.flips_to_receiver;
    arrived_.push_back(arrived);
    sent_sum_ = static_cast<uint16_t>(sent_sum_ + byte);
    arrived_sum_ = static_cast<uint16_t>(arrived_sum_ + arrived);
    if (block_.sync) {
        const uint8_t echo = arrived ^ flipped(offset, Way::kEcho, crossing);
        if (echo != arrived) ++block_.flips_in_echo;
        reply({echo});
    }
    if (static_cast<int>(arrived_.size()) == length_) {
        reply({kSignal});  // end
        step_ = Step::kChecksum;
    }
}

// The mask of the flips chosen for this crossing of the byte (0 for none).
uint8_t NoisyReceiver::flipped(uint32_t offset, Way way, int crossing) {
    if (crossing == 0) return 0;
    uint8_t mask = 0;
    for (size_t i = 0; i < flips_.size(); ++i) {
        const Flip& f = flips_[i];
        if (f.offset != offset || f.way != way || f.crossing != crossing) continue;
        mask ^= f.mask;
        flip_used_[i] = true;
    }
    return mask;
}

void NoisyReceiver::reply(std::initializer_list<uint8_t> data) {
    incoming_.insert(incoming_.end(), data.begin(), data.end());
}

void NoisyReceiver::fail(const std::string& what, uint8_t byte) {
    char text[160];
    std::snprintf(text, sizeof text, "byte %02X where %s was due, %zu blocks in", byte, what.c_str(), blocks_.size());
    fault_ = text;
}

}  // namespace test
