// Copy remote to local: a fetched file whose stream does not add up to the
// size line (the two sides disagreed on a block's verdict) is not kept.
#include <gtest/gtest.h>

#include "block_script.h"
#include "commands/exchange_screens.h"
#include "link_fixture.h"
#include "protocol/file_exchanges.h"
#include "support/scripted_operator.h"

namespace exchangetest {
namespace {

const Bytes kTimeBytes{13, 9, 15, 14, 3, 2026 - 1980};
const Bytes kFetchTrailer = bytes("\x16\x1a\x1a\x16\x1a\x1a\r\n");

struct LengthCase {
    const char* name;
    size_t announced;
    std::vector<size_t> blocks;  // sizes of the blocks the remote sends, each accepted
};

class FetchLength : public LinkTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(FetchLength, StreamOfAnotherLengthIsRemovedAndReported) {
    const LengthCase& c = GetParam();
    const Bytes content = pattern_bytes(40000, 4);
    peer().expect(bytes("\x1b?G")).reply(one(ACK));
    peer().expect(line("C:/R/F.BIN")).reply(one(ACK) + line("C:/R/F.BIN"));
    peer().expect(one(ACK)).reply(line(std::to_string(c.announced)));
    peer().expect(one(ACK));
    for (size_t size : c.blocks) peer_sends_block(peer(), slice(content, 0, size));
    peer().reply(Bytes{SYN, SUB}).expect(bytes("\r\n"));
    peer().reply(kTimeBytes).expect(bytes("\r\n"));
    peer().reply(kFetchTrailer);
    test::ScriptedOperator op(*pc_);
    op.when(11, 20, "- Error -   File not received correctly", {test::key(' ')},
            [&] { EXPECT_EQ(pc_->text_at(13, (81 - 10) / 2, 10), "C:/GOT.BIN"); });

    link_send_text(CMD_GET_FILE);
    link_receive_byte();
    link_send_line("C:/R/F.BIN");
    ASSERT_EQ(link_wait_control(), ACK);
    char echo[kLineBufferSize];
    link_receive_line(echo);
    show_fetch_outcome(fetch_file("C:/GOT.BIN", "F.BIN"), "C:/GOT.BIN", "F.BIN");
    char trailer[kLineBufferSize];
    link_receive_line(trailer);

    expect_in_step();
    EXPECT_TRUE(op.done()) << op.pending();
    EXPECT_FALSE(c_.exists("GOT.BIN"));
    EXPECT_EQ(drives_->dos().open_handles(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fetch, FetchLength,
    ::testing::Values(
        // The last block's verdict was lost: the remote sent it once more.
        LengthCase{"last_block_twice", 500, {500, 500}},
        LengthCase{"full_block_twice", 16385, {16384, 16384, 1}},
        LengthCase{"short", 500, {400}},
        LengthCase{"nothing_of_a_file", 10, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace exchangetest
