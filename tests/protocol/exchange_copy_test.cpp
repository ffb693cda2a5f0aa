// The exchanges' work on one machine: copy_local_file and print_local_file.
#include <gtest/gtest.h>

#include "block_script.h"
#include "commands/print_local_file.h"
#include "link_fixture.h"
#include "pc/dos.h"
#include "protocol/file_exchanges.h"
#include "support/full_drive.h"

namespace exchangetest {
namespace {

// Handle counts are compared with 0 after the calls, so an early return that skipped a close would
// show as a failed test.
class CopyTest : public LinkTest {
protected:
    int open_files() { return drives_->dos().open_handles(); }
};

struct SizeCase {
    const char* name;
    size_t size;
};

class CopySizes : public CopyTest, public ::testing::WithParamInterface<SizeCase> {};

// The old target holds 50000 bytes, more than the largest source of 40000, so a copy that
// overwrote without truncating would leave a tail of x's and fail the content check.
TEST_P(CopySizes, ContentAndDateAndTimeOverExistingTarget) {
    const Bytes content = pattern_bytes(GetParam().size, 4);
    c_.file("A/SRC.BIN", std::string(content.begin(), content.end()))
        .time("A/SRC.BIN", 1999, 12, 31, 23, 59, 58)
        .file("B/DST.BIN", std::string(50000, 'x'));
    EXPECT_EQ(copy_local_file("C:\\B\\DST.BIN", "C:\\A\\SRC.BIN"), 0);
    EXPECT_EQ(bytes(c_.contents("B/DST.BIN")), content);
    EXPECT_EQ(file_time("C:/B/DST.BIN"), file_time("C:/A/SRC.BIN"));
    // Equal times alone would also pass if both came back as 0.
    EXPECT_NE(file_time("C:/B/DST.BIN"), 0u);
    EXPECT_EQ(open_files(), 0);
    EXPECT_TRUE(peer().sent().empty());
}

// 40000 bytes make two blocks of 16384 and a last one of 7232; 16384 ends exactly on a block
// boundary, where no partial block follows.
INSTANTIATE_TEST_SUITE_P(Copy, CopySizes,
                         ::testing::Values(SizeCase{"empty", 0}, SizeCase{"one_full_block", 16384},
                                           SizeCase{"three_blocks", 40000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The source has to be opened before the target is created, or a mistyped source name would leave
// an empty target behind.
TEST_F(CopyTest, SourceThatDoesNotOpenLeavesTargetUncreated) {
    EXPECT_EQ(copy_local_file("C:/DST.TXT", "C:/NONE.TXT"), -1);
    EXPECT_FALSE(c_.exists("DST.TXT"));
    EXPECT_EQ(open_files(), 0);
}

// The directory C:/NONE does not exist, so creation fails when the source is already open; the
// handle count proves it is closed on that path too.
TEST_F(CopyTest, TargetThatCannotBeCreatedFailsWithSourceClosed) {
    c_.file("SRC.TXT", "s");
    EXPECT_EQ(copy_local_file("C:/NONE/DST.TXT", "C:/SRC.TXT"), -1);
    EXPECT_EQ(open_files(), 0);
}

// D: is a disk with little room left: a copy that does not fit fails and
// leaves no part of itself behind, whether the target is new or was there;
// one that just fits is whole.
struct RoomCase {
    const char* name;
    uint32_t room;
    bool target_was_there;
};

class CopyOntoFullDisk : public CopyTest, public ::testing::WithParamInterface<RoomCase> {
protected:
    static constexpr size_t kSize = 40000;
    void SetUp() override {
        CopyTest::SetUp();
        std::string error;
        ASSERT_EQ(d_drives_.map('D', d_.path(), &error), 0) << error;
        // The wrapper limits the real directory's drive to the case's room in bytes. Drive number
        // 3 is D, counting from A as 0.
        full_ = std::make_unique<test::FullDrive>(d_drives_.drive('D'), GetParam().room);
        drives_->dos().mount(3, full_.get());
    }
    // The mount holds a plain pointer to full_, which is destroyed before the base fixture's
    // members, so the drive is unmounted first.
    void TearDown() override {
        drives_->dos().mount(3, nullptr);
        CopyTest::TearDown();
    }
    // Members are destroyed in reverse order: the wrapper goes before the drive it wraps, and the
    // mapping before its directory.
    test::DriveDir d_;
    host::Drives d_drives_;
    std::unique_ptr<test::FullDrive> full_;
};

TEST_P(CopyOntoFullDisk, CopyThatDoesNotFitLeavesNothingBehind) {
    const Bytes content = pattern_bytes(kSize, 5);
    c_.file("SRC.BIN", std::string(content.begin(), content.end()));
    if (GetParam().target_was_there) d_.file("DST.BIN", "old");
    d_.file("KEEP.TXT", "keep");
    const bool fits = GetParam().room >= kSize;
    EXPECT_EQ(copy_local_file("D:\\DST.BIN", "C:\\SRC.BIN"), fits ? 0 : -1);
    if (fits) {
        EXPECT_EQ(bytes(d_.contents("DST.BIN")), content);
        EXPECT_EQ(d_.names(), (std::vector<std::string>{"DST.BIN", "KEEP.TXT"}));
    } else if (GetParam().target_was_there) {
        // The older file stays as it was, and no part of the copy is left.
        EXPECT_EQ(d_.names(), (std::vector<std::string>{"DST.BIN", "KEEP.TXT"}));
        EXPECT_EQ(d_.contents("DST.BIN"), "old");
    } else {
        EXPECT_EQ(d_.names(), (std::vector<std::string>{"KEEP.TXT"}));
    }
    EXPECT_EQ(bytes(c_.contents("SRC.BIN")), content);
    EXPECT_EQ(open_files(), 0);
}

// Room for 2 * 16384 + 10 = 32778 bytes takes two whole blocks and 10 bytes of the third; 20000
// runs out in the second block. Exactly 40000 must still succeed.
INSTANTIATE_TEST_SUITE_P(Copy, CopyOntoFullDisk,
                         ::testing::Values(RoomCase{"full_at_once", 0, false},
                                           RoomCase{"full_within_the_first_block", 100, false},
                                           RoomCase{"full_after_two_blocks", 2 * 16384 + 10, false},
                                           RoomCase{"full_over_an_existing_target", 20000, true},
                                           RoomCase{"just_fits", 40000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The paths differ in case and slashes but name one file. Creating the target would empty the
// source before it was read, so the content is checked as well as the result.
TEST_F(CopyTest, OneFileInTwoSpellingsIsNotCopiedOntoItself) {
    c_.file("SRC.TXT", "precious");
    EXPECT_EQ(copy_local_file("c:/src.txt", "C:\\SRC.TXT"), -1);
    EXPECT_EQ(c_.contents("SRC.TXT"), "precious");
}

// ---- Printing a file of this machine ----------------------------------------

TEST_F(CopyTest, PrintLocalFileSendsBytesUnchangedThenFormFeed) {
    // The file fills one block and 300 bytes of a second. A form feed as its first byte and 0x1A,
    // the DOS end-of-text mark, as the first byte of the second block must both pass as plain
    // data.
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

// Unlike an empty file, a missing one does not even send the form feed.
TEST_F(CopyTest, PrintLocalMissingFilePrintsNothing) {
    EXPECT_EQ(print_local_file("C:/NONE.TXT"), -1);
    EXPECT_TRUE(pc_->printer().printed.empty());
}

}  // namespace
}  // namespace exchangetest
