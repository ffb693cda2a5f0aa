// Copy, Local to Local on a test machine: the walk over the tagged files,
// a copy onto its own source refused, a path too long skipped, a copy that
// fails reported; and the test that tells two spellings of one path.
#include <gtest/gtest.h>

#include "commands/copy_commands.h"
#include "commands/copy_ends.h"
#include "copy_print_fixture.h"

namespace {

using namespace copyprinttest;

const char* kSourceTree = " S O U R C E  -  Local Directory Tree ";
const char* kSourceList = " S O U R C E  -  Local File Directory ";
const char* kTargetTree = " T A R G E T  -  Local Directory Tree ";

struct SpellingCase {
    const char* a;
    const char* b;
    bool same;
};

class SamePath : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(SamePath, CaseAndSeparatorDoNotMatter) {
    EXPECT_EQ(same_file_path(GetParam().a, GetParam().b), GetParam().same);
    EXPECT_EQ(same_file_path(GetParam().b, GetParam().a), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(Copy, SamePath,
                         ::testing::Values(SpellingCase{"C:\\DOS\\A.TXT", "C:\\DOS\\A.TXT", true},
                                           SpellingCase{"C:\\DOS\\A.TXT", "c:/dos/a.txt", true},
                                           SpellingCase{"C:/Dos\\a.TxT", "c:\\DOS/A.TXT", true},
                                           SpellingCase{"C:\\DOS\\A.TXT", "C:\\DOS\\A.TX", false},
                                           SpellingCase{"C:\\DOS\\A.TXT", "D:\\DOS\\A.TXT", false},
                                           SpellingCase{"C:\\DOS\\A.TXT", "C:\\DOS\\B.TXT", false}));

class LocalToLocal : public CopyPrintTest {
protected:
    // The source directory's tree place, tags in its list, the target's place.
    void choose(int source_downs, std::vector<uint16_t> tags, int target_downs) {
        drive_c();
        std::vector<uint16_t> keys(static_cast<size_t>(source_downs), pc::kKeyDown);
        keys.push_back(pc::kKeyEnter);
        at_tree(kSourceTree, keys);
        tags.push_back(test::key('d'));
        at_list(kSourceList, tags);
        drive_c();
        keys.assign(static_cast<size_t>(target_downs), pc::kKeyDown);
        keys.push_back(pc::kKeyEnter);
        at_tree(kTargetTree, keys);
    }
};

// Tree: ROOT, IN, OUT. Tagged A.TXT and C.TXT of IN go to OUT with their
// date and time; B.TXT stays behind.
TEST_F(LocalToLocal, TaggedFilesWithDateAndTime) {
    c_.file("IN/A.TXT", "alpha").time("IN/A.TXT", 2003, 4, 5, 6, 7, 8);
    c_.file("IN/B.TXT", "beta").file("IN/C.TXT", "").dir("OUT");
    choose(1, {pc::kKeyEnter, pc::kKeyDown, pc::kKeyEnter}, 2);  // Enter tags and moves on
    copy_local_to_local();
    expect_main_menu();
    EXPECT_EQ(c_.names("OUT"), (std::vector<std::string>{"A.TXT", "C.TXT"}));
    EXPECT_EQ(c_.contents("OUT/A.TXT"), "alpha");
    EXPECT_EQ(c_.contents("OUT/C.TXT"), "");
    EXPECT_EQ(file_time("C:\\OUT\\A.TXT"), file_time("C:\\IN\\A.TXT"));
    EXPECT_EQ(screen_text(12, 31, 18), "Copying File Name:");
    EXPECT_TRUE(peer().sent().empty()) << "nothing on the link";
}

// Into the source directory itself: the first tagged file is refused and
// nothing further is copied; the source is untouched.
TEST_F(LocalToLocal, OntoItsOwnSourceStopsTheWalk) {
    c_.file("IN/A.TXT", "alpha").file("IN/B.TXT", "beta");
    choose(1, {pc::kKeyEnter, pc::kKeyEnter}, 1);
    op().when(11, 28, "Copy - ERROR - File Name:", {test::key(' ')},
              [&] { EXPECT_EQ(pc_->text_at(13, (80 - 5) / 2, 5), "A.TXT"); });
    copy_local_to_local();
    expect_main_menu();
    EXPECT_EQ(c_.contents("IN/A.TXT"), "alpha");
    EXPECT_EQ(c_.contents("IN/B.TXT"), "beta");
    EXPECT_FALSE(pc::bios_key_waiting());
}

// A target that cannot be made (a read-only file of that name) is reported
// with its path, and the next file is still copied.
TEST_F(LocalToLocal, FailedCopyIsReportedAndTheWalkGoesOn) {
    c_.file("IN/A.TXT", "alpha").file("IN/B.TXT", "beta").file("OUT/A.TXT", "kept").read_only("OUT/A.TXT");
    choose(1, {pc::kKeyEnter, pc::kKeyEnter}, 2);
    op().when(11, 20, "- Error -   File not received correctly", {test::key(' ')},
              [&] { EXPECT_EQ(pc_->text_at(13, (81 - 12) / 2, 12), "C:\\OUT\\A.TXT"); });
    copy_local_to_local();
    EXPECT_EQ(c_.contents("OUT/A.TXT"), "kept");
    EXPECT_EQ(c_.contents("OUT/B.TXT"), "beta");
}

// A source directory 69 characters long: A.TXT (75 in all) is copied,
// LONGNAME.TXT (82) would not fit and is skipped with the failure message
// under its name, never cut short into another file's name.
TEST_F(LocalToLocal, PathTooLongIsSkippedAndTheNextFileCopied) {
    const std::string deep = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHH";
    ASSERT_EQ(2 + 1 + deep.size(), 69u);
    c_.file(deep + "/A.TXT", "short").file(deep + "/LONGNAME.TXT", "long").dir("OUT");
    // Tree: ROOT, AAAAAAAA ... GGGGGGGG, HHH, OUT.
    choose(8, {pc::kKeyEnter, pc::kKeyEnter}, 9);
    op().when(11, 20, "- Error -   File not received correctly", {test::key(' ')},
              [&] { EXPECT_EQ(pc_->text_at(13, (81 - 12) / 2, 12), "LONGNAME.TXT"); });
    copy_local_to_local();
    expect_main_menu();
    EXPECT_EQ(c_.names("OUT"), (std::vector<std::string>{"A.TXT"}));
    EXPECT_EQ(c_.contents("OUT/A.TXT"), "short");
}

}  // namespace
