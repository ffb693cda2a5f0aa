// The exchanges' work on one machine: copy_local_file and print_local_file.
#include <gtest/gtest.h>

#include "block_script.h"
#include "protocol/commands_hooks.h"
#include "link_fixture.h"
#include "pc/dos.h"
#include "protocol/file_exchanges.h"

namespace exchangetest {
namespace {

class CopyTest : public LinkTest {
protected:
    int open_files() { return drives_->dos().open_handles(); }
};

struct SizeCase {
    const char* name;
    size_t size;
};

class CopySizes : public CopyTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CopySizes, ContentAndDateAndTimeOverExistingTarget) {
    const Bytes content = pattern_bytes(GetParam().size, 4);
    c_.file("A/SRC.BIN", std::string(content.begin(), content.end()))
        .time("A/SRC.BIN", 1999, 12, 31, 23, 59, 58)
        .file("B/DST.BIN", std::string(50000, 'x'));
    EXPECT_EQ(copy_local_file("C:\\B\\DST.BIN", "C:\\A\\SRC.BIN"), 0);
    EXPECT_EQ(bytes(c_.contents("B/DST.BIN")), content);
    EXPECT_EQ(file_time("C:/B/DST.BIN"), file_time("C:/A/SRC.BIN"));
    EXPECT_NE(file_time("C:/B/DST.BIN"), 0u);
    EXPECT_EQ(open_files(), 0);
    EXPECT_TRUE(peer().sent().empty());
}

INSTANTIATE_TEST_SUITE_P(Copy, CopySizes,
                         ::testing::Values(SizeCase{"empty", 0}, SizeCase{"one_full_block", 16384},
                                           SizeCase{"three_blocks", 40000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyTest, SourceThatDoesNotOpenLeavesTargetUncreated) {
    EXPECT_EQ(copy_local_file("C:/DST.TXT", "C:/NONE.TXT"), -1);
    EXPECT_FALSE(c_.exists("DST.TXT"));
    EXPECT_EQ(open_files(), 0);
}

TEST_F(CopyTest, TargetThatCannotBeCreatedFailsWithSourceClosed) {
    c_.file("SRC.TXT", "s");
    EXPECT_EQ(copy_local_file("C:/NONE/DST.TXT", "C:/SRC.TXT"), -1);
    EXPECT_EQ(open_files(), 0);
}

TEST_F(CopyTest, OneFileInTwoSpellingsIsNotCopiedOntoItself) {
    c_.file("SRC.TXT", "precious");
    EXPECT_EQ(copy_local_file("c:/src.txt", "C:\\SRC.TXT"), -1);
    EXPECT_EQ(c_.contents("SRC.TXT"), "precious");
}

// ---- Printing a file of this machine ----------------------------------------

TEST_F(CopyTest, PrintLocalFileSendsBytesUnchangedThenFormFeed) {
    Bytes content = pattern_bytes(16384 + 300, 8);
    content[0] = 0x0C;
    content[16384] = 0x1A;
    c_.file("P.BIN", std::string(content.begin(), content.end()));
    EXPECT_EQ(print_local_file("C:/P.BIN"), 0);
    EXPECT_EQ(pc_->printer().printed, content + one(0x0C));
    EXPECT_EQ(open_files(), 0);
}

TEST_F(CopyTest, PrintLocalEmptyFileIsOnlyFormFeed) {
    c_.file("E.TXT", "");
    EXPECT_EQ(print_local_file("C:/E.TXT"), 0);
    EXPECT_EQ(pc_->printer().printed, one(0x0C));
}

TEST_F(CopyTest, PrintLocalMissingFilePrintsNothing) {
    EXPECT_EQ(print_local_file("C:/NONE.TXT"), -1);
    EXPECT_TRUE(pc_->printer().printed.empty());
}

}  // namespace
}  // namespace exchangetest
