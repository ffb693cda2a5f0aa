// The fuzz targets as tests: every input of the seed corpus, then a fixed
// number of inputs mutated from it with a fixed seed, so a run is the same
// every time and takes no account of the clock. scripts/fuzz runs the same
// targets under libFuzzer for as long as it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_feed.h"
#include "fuzz/fuzz_targets.h"

namespace {

using Input = std::vector<uint8_t>;
using Target = void (*)(const uint8_t*, size_t);

constexpr int kMutatedInputs = 2000;
constexpr size_t kLongestInput = 4096;

std::vector<Input> corpus(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(ZANTHIR_SOURCE_DIR) / "tests/fuzz/corpus" / name;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Input> inputs;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return inputs;
}

// A small deterministic generator (xorshift).
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    size_t below(size_t n) { return n == 0 ? 0 : next() % n; }

private:
    uint32_t state_;
};

// Bytes that mean something to the link: control bytes, the command
// letters (the probe and the checked requests among them), the checked
// stream's packet kinds and the items of its inputs, the pause mark.
const uint8_t kTelling[] = {0x1B, '?',  'A',  'B',  'C',  'D',  'E',  'F',  'G',  'H',  'N',  'O',  'P',
                            'Q',  'R',  'S',  'T',  'W',  'X',  'Z',  'a',  'b',  'c',  'd',  'e',  'f',
                            'g',  'h',  'i',  'j',  'k',  'l',  '1',  0x01, 0x06, 0x07, 0x0A, 0x0D, 0x15, 0x16, 0x1A,
                            0xFE, 0x00, 0xFF};

Input mutate(const std::vector<Input>& seeds, Random& random) {
    Input input = seeds[random.below(seeds.size())];
    const int edits = 1 + static_cast<int>(random.below(4));
    for (int e = 0; e < edits; ++e) {
        const size_t at = random.below(input.size() + 1);
        switch (random.below(6)) {
        case 0:  // flip a bit
            if (at < input.size()) input[at] ^= static_cast<uint8_t>(1u << random.below(8));
            break;
        case 1:  // a telling byte
            if (at < input.size()) input[at] = kTelling[random.below(sizeof kTelling)];
            break;
        case 2:  // insert a telling byte
            input.insert(input.begin() + static_cast<long>(at), kTelling[random.below(sizeof kTelling)]);
            break;
        case 3: {  // cut a run
            const size_t n = std::min(input.size() - std::min(at, input.size()), random.below(16) + 1);
            input.erase(input.begin() + static_cast<long>(at), input.begin() + static_cast<long>(at + n));
            break;
        }
        case 4: {  // splice in a piece of another seed
            const Input& other = seeds[random.below(seeds.size())];
            const size_t from = random.below(other.size());
            const size_t n = std::min(other.size() - from, random.below(64) + 1);
            input.insert(input.begin() + static_cast<long>(at), other.begin() + static_cast<long>(from),
                         other.begin() + static_cast<long>(from + n));
            break;
        }
        default:  // cut the input short: the other side falls silent there
            input.resize(at);
            break;
        }
    }
    if (input.size() > kLongestInput) input.resize(kLongestInput);
    return input;
}

void run(const std::string& name, Target target) {
    const std::vector<Input> seeds = corpus(name);
    ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << name;
    for (const Input& input : seeds) target(input.data(), input.size());
    Random random(1);
    for (int i = 0; i < kMutatedInputs; ++i) {
        const Input input = mutate(seeds, random);
        target(input.data(), input.size());
    }
}

TEST(Fuzz, RequestServerSeedsAndMutations) {
    run("request_server", fuzz::request_server_one_input);
}

TEST(Fuzz, ListingReceiverSeedsAndMutations) {
    run("listing_receiver", fuzz::listing_receiver_one_input);
}

TEST(Fuzz, BlockExpanderSeedsAndMutations) {
    run("block_expander", fuzz::block_expander_one_input);
}

TEST(Fuzz, CheckedReceiverSeedsAndMutations) {
    run("checked_receiver", fuzz::checked_receiver_one_input);
}

TEST(Fuzz, CheckedSenderSeedsAndMutations) {
    run("checked_sender", fuzz::checked_sender_one_input);
}

TEST(Fuzz, TrainSinkSeedsAndMutations) {
    run("train_sink", fuzz::train_sink_one_input);
}

}  // namespace
