// The drive test and the local drive prompt.
#include <gtest/gtest.h>

#include <filesystem>

#include "selection_fixture.h"

namespace {

using selectiontest::SelectionTest;
using selectiontest::VerifyStore;

// ---- drive_ready ----------------------------------------------------------

struct ReadyCase {
    const char* name;
    char letter;
    bool ready;           // what its store answers (when it has one)
    bool mapped;
    bool expected;
    int verifies;         // verifies that reached its store
};

void PrintTo(const ReadyCase& c, std::ostream* out) { *out << c.name; }

class DriveReady : public ::testing::TestWithParam<ReadyCase> {};

// Floppies A: and B: are tried twice as BIOS drives 0 and 1 only; from C: on
// the floppy number has no drive behind it and the test goes on with the
// hard disk (letter - 'C') | 0x80, twice.
TEST_P(DriveReady, VerifiesAtMostTwiceOnTheDrivesOwnDisk) {
    const ReadyCase& c = GetParam();
    pc::Dos dos;
    VerifyStore own(c.ready);
    if (c.mapped) dos.mount(c.letter - 'A', &own);
    test::FakePcOptions options;
    options.dos = &dos;
    test::FakePc pc(options);

    EXPECT_EQ(drive_ready(c.letter), c.expected);
    EXPECT_EQ(own.verifies, c.verifies);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, DriveReady,
    ::testing::Values(ReadyCase{"floppy_ready_at_once", 'A', true, true, true, 1},
                      ReadyCase{"floppy_tried_twice", 'B', false, true, false, 2},
                      ReadyCase{"first_hard_disk", 'C', true, true, true, 1},
                      ReadyCase{"first_hard_disk_tried_twice", 'C', false, true, false, 2},
                      ReadyCase{"second_hard_disk", 'D', true, true, true, 1},
                      ReadyCase{"second_hard_disk_tried_twice", 'D', false, true, false, 2},
                      ReadyCase{"no_drive_behind_the_letter", 'D', true, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class HostDriveReady : public SelectionTest {};

// The host's drives: ready while their directory can be read.
TEST_F(HostDriveReady, ReadyWhileItsDirectoryIsThere) {
    test::DriveDir d;
    std::string error;
    ASSERT_EQ(drives_->map('D', d.path(), &error), 0) << error;
    EXPECT_TRUE(drive_ready('C'));
    EXPECT_TRUE(drive_ready('D'));
    std::filesystem::remove_all(d.path());
    EXPECT_FALSE(drive_ready('D'));
    EXPECT_FALSE(drive_ready('Z'));
}

// ---- prompt_local_drive -----------------------------------------------------

// The current drive C: is a store that never answers the verify, so that
// a test made where none belongs shows.
class LocalDrivePrompt : public SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        mount('C', &c_store_);
        mount('D', &d_store_);
    }

    VerifyStore c_store_{false};
    VerifyStore d_store_{true};
};

TEST_F(LocalDrivePrompt, ShowsTheWindowWithTheCurrentDrive) {
    type(pc::kKeyEsc);
    EXPECT_EQ(prompt_local_drive(" TARGET - Local Drive "), 27);
    EXPECT_EQ(screen_text(11, 29, 22), " TARGET - Local Drive ");  // (81 - 22) / 2
    EXPECT_EQ(screen_text(13, 31, 20), "Enter Drive ID - [C]");
    EXPECT_EQ(c_store_.verifies + d_store_.verifies, 0);
}

TEST_F(LocalDrivePrompt, EnterTakesTheCurrentDriveUntested) {
    type(pc::kKeyEnter);
    EXPECT_EQ(prompt_local_drive(" DIR - Local Drive "), 'C');
    EXPECT_EQ(c_store_.verifies, 0);
    EXPECT_NE(screen_text(13, 22, 15), "Drive Not Ready");
    EXPECT_TRUE(command_screen_entered());
}

// A letter ends the prompt as it is typed: the key after it stays unread.
TEST_F(LocalDrivePrompt, LowerCaseLetterIsTestedAtOnceWithoutEnter) {
    type_text("d");
    type(pc::kKeyEnter);
    EXPECT_EQ(prompt_local_drive(" DIR - Local Drive "), 'D');
    EXPECT_EQ(d_store_.verifies, 1);
    EXPECT_EQ(screen_text(13, 49, 1), "D");
    EXPECT_TRUE(key_left());
}

TEST_F(LocalDrivePrompt, DigitsPunctuationAndFunctionKeysAreIgnored) {
    type_text("7.:");
    type(pc::kKeyF1);
    type(pc::kKeyDown);
    type_text("D");
    EXPECT_EQ(prompt_local_drive(" DIR - Local Drive "), 'D');
    EXPECT_EQ(screen_text(13, 31, 20), "Enter Drive ID - [D]");
    EXPECT_FALSE(key_left());
}

// Typing the current drive's letter is a choice like any other: tested.
TEST_F(LocalDrivePrompt, TypedDriveThatFailsTheTestSaysNotReadyAndGoesBackToTheMenu) {
    type_text("cx");
    EXPECT_EQ(prompt_local_drive(" DIR - Local Drive "), 27);
    EXPECT_EQ(c_store_.verifies, 2);
    EXPECT_EQ(screen_text(13, 22, 35), "Drive Not Ready - Press <Any Key> -");
    EXPECT_FALSE(key_left()) << "the key after the message is its own";
    EXPECT_FALSE(command_screen_entered());
}

}  // namespace
