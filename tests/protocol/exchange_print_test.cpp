// Printing across the link: a local file sent to the remote printer
// (request_print_data and serve_print_data), and a remote file sent for the
// local printer (serve_get_print_data).
#include <gtest/gtest.h>

#include "block_script.h"
#include "link_fixture.h"
#include "pc/dos.h"
#include "protocol/file_exchanges.h"
#include "protocol/requests.h"

namespace exchangetest {
namespace {

// These bytes go out as one run with no answer awaited in between.
const Bytes kEndAndTrailer = bytes("\x16\x1a\x16\x1a\x1a\r\n");  // SYN SUB, SYN SUB SUB, CR LF

// Form feeds, SUB and SYN bytes inside a file are data like any other.
Bytes printed_content(size_t size) {
    Bytes content = pattern_bytes(size, 11);
    const Bytes specials{0x0C, 0x1A, 0x16, 0x1A, 0x0D, 0x0A, 0x00, 0x1B, '?', 'g'};
    // Position i * size / 10 spreads the ten bytes evenly: for size 200 they land at 0, 20, 40 up
    // to 180. The i < size test keeps an empty content from being written to.
    for (size_t i = 0; i < specials.size() && i < size; ++i) content[i * size / specials.size()] = specials[i];
    return content;
}

struct SizeCase {
    const char* name;
    size_t size;
};

class SendPrintSizes : public LinkTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SendPrintSizes, BlocksThenMarkersThenRemoteAck) {
    const Bytes content = printed_content(GetParam().size);
    c_.file("DOC.TXT", std::string(content.begin(), content.end()));
    peer().expect(bytes("\x1b?c")).reply(one(ACK));
    peer_receives_file(peer(), content);
    peer().expect(kEndAndTrailer).reply(one(ACK));
    request_print_data("C:\\DOC.TXT");
    expect_in_step();
    EXPECT_EQ(drives_->dos().open_handles(), 0);
}

INSTANTIATE_TEST_SUITE_P(SendPrint, SendPrintSizes,
                         ::testing::Values(SizeCase{"empty", 0}, SizeCase{"small", 200},
                                           SizeCase{"full_block_and_one_byte", 16385}),
                         [](const auto& info) { return std::string(info.param.name); });

class SendPrintTest : public LinkTest {};

TEST_F(SendPrintTest, FileThatDoesNotOpenSendsNothing) {
    request_print_data("C:/NONE.TXT");
    EXPECT_TRUE(peer().sent().empty());
}

class ServePrintTest : public LinkTest {};

// The second block, 116 bytes, comes first with a checksum one too high, is answered NAK, and is
// then sent again correctly. Printing bytes before the verdict would put them on paper twice, so a
// block may reach the printer only once it is accepted.
TEST_F(ServePrintTest, PrintsAcceptedBlocksOnceThenFormFeed) {
    const Bytes content = printed_content(16500);
    const Bytes first = slice(content, 0, 16384), second = slice(content, 16384, content.size() - 16384);
    peer().inject(bytes("\x1b?c"));
    peer().expect(one(ACK));
    peer_sends_block(peer(), first);
    peer_sends_block(peer(), second, {}, {}, static_cast<uint16_t>(checksum(second) + 1), false);
    peer_sends_block(peer(), second);
    peer().reply(kEndAndTrailer).expect(one(ACK));
    serve();
    expect_in_step();
    EXPECT_EQ(pc_->printer().printed, content + one(0x0C));
}

TEST_F(ServePrintTest, EmptyStreamPrintsOnlyFormFeed) {
    peer().inject(bytes("\x1b?c"));
    peer().expect(one(ACK)).reply(kEndAndTrailer).expect(one(ACK));
    serve();
    expect_in_step();
    EXPECT_EQ(pc_->printer().printed, one(0x0C));
}

class ServeGetPrintTest : public LinkTest {};

// The path gets a bare ACK, with no echo of it, and the exchange ends with the trailer: no closing
// ACK comes from the requester, so waiting for one would hang the server.
TEST_F(ServeGetPrintTest, SendsFileAsBlocksThenMarkers) {
    const Bytes content = printed_content(16385);
    c_.dir("D").file("D/P.TXT", std::string(content.begin(), content.end()));
    peer().inject(bytes("\x1b?a"));
    peer().expect(one(ACK)).reply(line("c:/d/p.txt")).expect(one(ACK));
    peer_receives_file(peer(), content);
    peer().expect(kEndAndTrailer);
    serve();
    expect_in_step();
    EXPECT_EQ(drives_->dos().open_handles(), 0);
    // The requester does the printing; the serving machine's own printer stays untouched.
    EXPECT_TRUE(pc_->printer().printed.empty());
}

// The path is still acknowledged, and the markers follow at once with no error code, so the
// requester reads a complete stream without blocks.
TEST_F(ServeGetPrintTest, MissingFileIsAnEmptyStream) {
    peer().inject(bytes("\x1b?a"));
    peer().expect(one(ACK)).reply(line("C:/NONE.TXT")).expect(one(ACK) + kEndAndTrailer);
    serve();
    expect_in_step();
}

// An empty path is answered with NAK alone; neither blocks nor markers follow.
TEST_F(ServeGetPrintTest, EmptyLineIsRefused) {
    peer().inject(bytes("\x1b?a"));
    peer().expect(one(ACK)).reply(line("")).expect(one(NAK));
    serve();
    expect_in_step();
}

}  // namespace
}  // namespace exchangetest
