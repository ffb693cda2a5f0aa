// The other machine as a receiving block stream of this design, behind a
// line that flips chosen bits of the data: for tests that move a long file
// through noise in virtual time, where a script written byte by byte would
// have to foresee every block length. It answers each block's header,
// length and agreement at once, takes the data (with Sync echoing each byte
// as it arrived, the echo itself open to a flip on the way back), compares
// the checksum with the sum of what arrived and gives the verdict. The data
// of accepted blocks is kept, so a test sees what a real receiver would
// have written.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc/host.h"
#include "support/fake_pc.h"

namespace test {

class NoisyReceiver : public pc::SerialLine {
public:
    enum class Way { kToReceiver, kEcho };

    // The bits of `mask` flipped in the data byte at the file's `offset`
    // when it crosses the line for the `crossing`th time (1 the first; a
    // rejected block's data crosses again): on its way to the receiver, or
    // in its echo on the way back.
    struct Flip {
        uint32_t offset;
        uint8_t mask;
        Way way = Way::kToReceiver;
        int crossing = 1;
    };

    // One block as it crossed.
    struct Block {
        uint32_t offset;   // in the file: the receiver's accepted bytes before it
        int length;
        bool sync;         // the agreed method echoed the data
        int flips_to_receiver;
        int flips_in_echo;
        bool sum_as_sent;  // what arrived adds up to what was sent
        bool accepted;
    };

    // The flips of the run, before it starts.
    void set_flips(std::vector<Flip> flips);

    void transmit(uint8_t byte) override;
    int receive() override;
    void apply_line(uint16_t, uint8_t) override {}

    const Bytes& accepted_data() const { return accepted_; }
    const std::vector<Block>& blocks() const { return blocks_; }
    // The flips that were never reached.
    std::vector<Flip> flips_left() const;
    // The first byte this receiver did not expect, as text; empty while all
    // went by the design.
    const std::string& fault() const { return fault_; }

private:
    enum class Step { kSyn, kSoh, kLength, kDivisor, kMethod, kData, kChecksum };

    void take_word(uint8_t byte);
    void take_data(uint8_t byte);
    uint8_t flipped(uint32_t offset, Way way, int crossing);
    void reply(std::initializer_list<uint8_t> data);
    void fail(const std::string& what, uint8_t byte);

    std::vector<Flip> flips_;
    std::vector<bool> flip_used_;
    std::map<uint32_t, int> crossings_;  // of the offsets a flip is chosen for

    Step step_ = Step::kSyn;
    uint8_t word_high_ = 0;
    bool have_high_ = false;
    int length_ = 0;
    Block block_{};
    Bytes arrived_;
    uint16_t sent_sum_ = 0;
    uint16_t arrived_sum_ = 0;

    Bytes accepted_;
    std::vector<Block> blocks_;
    Bytes incoming_;
    size_t next_incoming_ = 0;
    std::string fault_;
};

}  // namespace test
