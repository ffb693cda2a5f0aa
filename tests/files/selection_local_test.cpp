// Selections on this machine's own disks: drive C: a host directory with
// DOS (and DOS/SUB) below its root.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "files/file_list.h"
#include "files/tree_table.h"
#include "screen/text.h"
#include "selection_fixture.h"
#include "support/scripted_operator.h"

namespace {

using selectiontest::SelectionTest;

class LocalSelection : public SelectionTest {
protected:
    void SetUp() override {
        c_.file("DOS/A.TXT", "a").file("DOS/B.TXT", "bb").dir("DOS/SUB");
        SelectionTest::SetUp();
        op_ = std::make_unique<test::ScriptedOperator>(*pc_);
        op_->when(13, 31, "Enter Drive ID - [C]", {pc::kKeyEnter});
    }
    void TearDown() override {
        EXPECT_TRUE(op_->done()) << op_->pending();
        op_.reset();
        SelectionTest::TearDown();
    }
    std::unique_ptr<test::ScriptedOperator> op_;
};

struct DirectoryCase {
    const char* name;
    std::vector<uint16_t> tree_keys;
    int index;
    const char* path;
};

void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << c.name; }

class LocalDirectory : public LocalSelection, public ::testing::WithParamInterface<DirectoryCase> {};

// The root leaves only the drive name, so that callers' paths come out as
// C:/NAME; a subdirectory keeps its whole path.
TEST_P(LocalDirectory, ChoiceLeavesItsPath) {
    const DirectoryCase& c = GetParam();
    op_->when(2, 0, "ROOT", c.tree_keys);
    EXPECT_EQ(select_target_local(), c.index);
    if (c.path) {
        EXPECT_STREQ(selected_path, c.path);
    }
    EXPECT_EQ(tree_count, 3);
}

INSTANTIATE_TEST_SUITE_P(Choices, LocalDirectory,
                         ::testing::Values(DirectoryCase{"root", {pc::kKeyEnter}, 0, "C:"},
                                           DirectoryCase{"subdirectory", {pc::kKeyDown, pc::kKeyEnter}, 1, "C:/DOS"},
                                           DirectoryCase{"esc", {pc::kKeyEsc}, -1, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// The root holds only the directory DOS: no plain file to pick.
TEST_F(LocalSelection, DirectoryWithOnlySubdirectoriesIsNoFilesFound) {
    op_->when(2, 0, "ROOT", {pc::kKeyEnter});
    op_->when(4, 27, "- - - No Files Found - - -", {test::key('x')});
    EXPECT_EQ(select_source_local(), -1);
    EXPECT_EQ(screen_text(6, 27, 27), "Press <Any key> to continue");
    EXPECT_EQ(screen_text(0, 20, 38), " S O U R C E  -  Local File Directory ");
    EXPECT_EQ(file_count, 0);
}

// Only plain files are listed; the tagged one is the result's first.
TEST_F(LocalSelection, TaggedFileOfASubdirectory) {
    op_->when(2, 0, "ROOT", {pc::kKeyDown, pc::kKeyEnter});
    op_->when(0, 17, " P R I N T  F I L E  -  Local File Directory ", {pc::kKeyDown, pc::kKeyEnter, test::key('D')});
    EXPECT_EQ(select_print_local(), 1);
    EXPECT_STREQ(selected_path, "C:/DOS");
    ASSERT_EQ(file_count, 2);
    std::set<std::string> tagged;
    for (int i = 0; i < file_count; ++i) {
        if (file_list[i]->tag) tagged.insert(file_list[i]->name);
    }
    EXPECT_EQ(tagged, std::set<std::string>{file_list[1]->name});
}

TEST_F(LocalSelection, EscOrDoWithNothingTaggedInThePickList) {
    for (uint16_t k : {pc::kKeyEsc, test::key('d')}) {
        op_->when(2, 0, "ROOT", {pc::kKeyDown, pc::kKeyEnter});
        op_->when(0, 20, " S O U R C E  -  Local File Directory ", {k});
        EXPECT_EQ(select_source_local(), -1);
        clear_screen();  // no tree left over for the next step to see too early
        op_->when(13, 31, "Enter Drive ID - [C]", {pc::kKeyEnter});
    }
    op_->when(2, 0, "ROOT", {pc::kKeyEsc});
    EXPECT_EQ(select_source_local(), -1);
}

}  // namespace
