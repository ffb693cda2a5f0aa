// Selections on the other machine: the drive exchange of CMD_GET_TREE byte
// for byte against a scripted peer, the tree listing, the file list request
// and the pick.
#include <gtest/gtest.h>

#include <cstring>

#include "files/file_list.h"
#include "files/tree_table.h"
#include "selection_fixture.h"
#include "support/scripted_operator.h"

namespace {

using selectiontest::line;
using selectiontest::one;
using selectiontest::peer_sends_files;
using selectiontest::peer_sends_tree;
using selectiontest::SelectionTest;
using test::Bytes;
using test::bytes;
using exchangetest::operator+;

// The probe first: the peer of the design ignores it.
const Bytes kGetTree = bytes("\x1b?Z\x1b?b");

class RemoteSelection : public SelectionTest {
protected:
    test::ScriptedOperator& op() {
        if (!operator_) operator_ = std::make_unique<test::ScriptedOperator>(*pc_);
        return *operator_;
    }
    void TearDown() override {
        if (operator_) {
            EXPECT_TRUE(operator_->done()) << operator_->pending();
        }
        operator_.reset();
        SelectionTest::TearDown();
    }

    // The prompt with the other machine's letter between the brackets.
    void at_prompt(char letter, std::vector<uint16_t> keys) {
        op().when(13, 31, std::string("Enter Drive ID - [") + letter + "]", std::move(keys));
    }

    std::unique_ptr<test::ScriptedOperator> operator_;
};

TEST_F(RemoteSelection, EscAtThePromptSendsExactlyOneEsc) {
    peer().expect(kGetTree).reply(one('D')).expect(one(0x1B));
    at_prompt('D', {pc::kKeyEsc});
    EXPECT_EQ(select_target_remote(), -1);
    EXPECT_EQ(screen_text(11, 29, 23), " TARGET - Remote Drive ");  // (81 - 23) / 2
    EXPECT_EQ(test::hex(peer().sent()), "1B 3F 5A 1B 3F 62 1B");
    expect_in_step();
}

// Enter sends the other machine's own drive back; its tree of only the root
// is chosen without a key, and the root leaves the drive name alone.
TEST_F(RemoteSelection, EnterChoosesTheRemotesOwnDriveAndItsRoot) {
    peer().expect(kGetTree).reply(one('D')).expect(one('D')).reply(one(0x06)).expect(one(0x06));
    peer_sends_tree(peer(), {{"D:/", "ROOT", "0", "ROOT"}});
    at_prompt('D', {pc::kKeyEnter});
    EXPECT_EQ(select_make_dir_remote(), 0);
    EXPECT_STREQ(selected_path, "D:");
    EXPECT_EQ(tree_count, 1);
    expect_in_step();
}

// A typed letter goes to the other machine untested here (this machine has
// no drive E:), upper-cased; a subdirectory's path is kept whole.
TEST_F(RemoteSelection, TypedLetterIsSentAndASubdirectoryKeepsItsPath) {
    peer().expect(kGetTree).reply(one('C')).expect(one('E')).reply(one(0x06)).expect(one(0x06));
    peer_sends_tree(peer(), {{"E:/", "ROOT", "0", "ROOT"}, {"E:/DOS", "DOS", "1", " \xC0\xC4\xC4\xC4""DOS"}});
    at_prompt('C', {test::key('e')});
    op().when(2, 0, "ROOT", {pc::kKeyDown, pc::kKeyEnter});
    EXPECT_EQ(select_remove_dir_remote(), 1);
    EXPECT_STREQ(selected_path, "E:/DOS");
    expect_in_step();
}

TEST_F(RemoteSelection, NakForTheLetterSaysDriveNotReady) {
    peer().expect(kGetTree).reply(one('C')).expect(one('Q')).reply(one(0x15));
    at_prompt('C', {test::key('q')});
    op().when(13, 22, "Drive Not Ready - Press <Any Key> -", {test::key(' ')});
    EXPECT_EQ(select_target_remote(), -1);
    EXPECT_FALSE(command_screen_entered()) << "the main menu is back";
    EXPECT_EQ(test::hex(peer().sent()), "1B 3F 5A 1B 3F 62 51") << "nothing after the letter";
    expect_in_step();
}

TEST_F(RemoteSelection, NoAnswerWithin55TicksIsRemoteNotConnected) {
    peer().expect(kGetTree);
    op().when(12, 30, "Remote Not Connected", {test::key(' ')});
    const uint32_t before = pc::bios_ticks();
    EXPECT_EQ(select_source_remote(), -1);
    const uint32_t waited = pc::bios_ticks() - before;
    EXPECT_GE(waited, 55u);
    EXPECT_LE(waited, 60u) << "the presence test's 55 ticks, not a longer wait";
    EXPECT_EQ(test::hex(peer().sent()), "1B 3F 5A 1B 3F 62");
    expect_in_step();
}

// The whole remote file selection: drive, tree, the CMD_LIST_FILES request
// with the root's name and pattern, the list, one file tagged.
TEST_F(RemoteSelection, FilesOfTheRootThroughTheListRequest) {
    peer().expect(kGetTree).reply(one('C')).expect(one('C')).reply(one(0x06)).expect(one(0x06));
    peer_sends_tree(peer(), {{"C:/", "ROOT", "0", "ROOT"}});
    peer().expect(bytes("\x1b?P")).reply(one(0x06));
    peer().expect(line("C:")).reply(one(0x06));
    peer().expect(line("C:/*.*")).reply(one(0x06));
    peer_sends_files(peer(), {{"C:", "A.TXT", "0", "8737", "10", " "}, {"C:", "B.TXT", "0", "8737", "20", " "}});
    at_prompt('C', {pc::kKeyEnter});
    op().when(0, 16, " P R I N T  F I L E  -  Remote File Directory ", {pc::kKeyDown, pc::kKeyEnter, test::key('d')});
    EXPECT_EQ(select_print_remote(), 0);
    EXPECT_STREQ(selected_path, "C:");
    ASSERT_EQ(file_count, 2);
    EXPECT_EQ(file_list[0]->tag, 0);
    EXPECT_EQ(file_list[1]->tag, 1);
    expect_in_step();
}

TEST_F(RemoteSelection, EmptyRemoteDirectoryIsNoFilesFound) {
    peer().expect(kGetTree).reply(one('C')).expect(one('C')).reply(one(0x06)).expect(one(0x06));
    peer_sends_tree(peer(), {{"C:/", "ROOT", "0", "ROOT"}});
    peer().expect(bytes("\x1b?P")).reply(one(0x06));
    peer().expect(line("C:")).reply(one(0x06));
    peer().expect(line("C:/*.*")).reply(one(0x06));
    peer_sends_files(peer(), {});
    at_prompt('C', {pc::kKeyEnter});
    op().when(4, 27, "- - - No Files Found - - -", {test::key(' ')});
    EXPECT_EQ(select_source_remote(), -1);
    EXPECT_EQ(screen_text(6, 27, 27), "Press <Any key> to continue");
    EXPECT_EQ(screen_text(0, 20, 39), " S O U R C E  -  Remote File Directory ");
    expect_in_step();
}

}  // namespace
