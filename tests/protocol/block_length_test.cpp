// The rule that sets the length of the next block a sending stream cuts:
// sequences of verdicts and the lengths they lead to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/block_length.h"

namespace {

struct RuleCase {
    const char* name;
    std::string verdicts;       // 'a' accepted, 'r' rejected, in order
    std::vector<int> lengths;   // the length of each block, the first included
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<int> lengths_for(const std::string& verdicts) {
    BlockLength s;
    std::vector<int> out{s.length};
    for (char v : verdicts) {
        s = after_verdict(s, v == 'a');
        out.push_back(s.length);
    }
    out.pop_back();  // the length after the last verdict cuts no block here
    return out;
}

std::string times(int n, char v) {
    return std::string(static_cast<size_t>(n), v);
}

std::vector<int> repeated(int n, int length) {
    return std::vector<int>(static_cast<size_t>(n), length);
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Rule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Rule, GivesTheLengths) {
    EXPECT_EQ(lengths_for(GetParam().verdicts), GetParam().lengths);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Rule,
    ::testing::Values(
        RuleCase{"CleanLineKeeps16384", times(5, 'a'), repeated(5, 16384)},
        RuleCase{"EachRejectionHalves", "rrrr", {16384, 8192, 4096, 2048}},
        RuleCase{"NeverBelow1024", "rrrrrrr", {16384, 8192, 4096, 2048, 1024, 1024, 1024}},
        RuleCase{"TwelveAcceptedDouble", "r" + times(13, 'a'), std::vector<int>{16384} + repeated(12, 8192) + std::vector<int>{16384}},
        RuleCase{"ElevenDoNot", "r" + times(11, 'a'), std::vector<int>{16384} + repeated(11, 8192)},
        RuleCase{"ARejectionStartsTheRunAgain", "r" + times(11, 'a') + "r" + times(12, 'a') + "a",
                 std::vector<int>{16384} + repeated(11, 8192) + std::vector<int>{8192} + repeated(12, 4096) +
                     std::vector<int>{8192}},
        RuleCase{"FromTheShortestBackToTheLongest", "rrrrr" + times(48, 'a') + "a",
                 std::vector<int>{16384, 8192, 4096, 2048, 1024} + repeated(12, 1024) + repeated(12, 2048) +
                     repeated(12, 4096) + repeated(12, 8192) + std::vector<int>{16384}},
        RuleCase{"NeverAbove16384", "r" + times(12, 'a') + times(30, 'a'),
                 std::vector<int>{16384} + repeated(12, 8192) + repeated(30, 16384)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
