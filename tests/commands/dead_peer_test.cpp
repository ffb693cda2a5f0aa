// A command from the main menu whose other machine falls silent, against a
// scripted other machine that stops answering: each wait after the silence
// ends after 180 ticks, no further file is asked for, the message's key
// goes on, and the command ends at the main menu with "Remote Not
// Connected"; keys typed meanwhile are dropped.
#include <gtest/gtest.h>

#include <string>

#include "commands/dispatcher.h"
#include "commands/main_menu.h"
#include "copy_print_fixture.h"
#include "protocol/block_script.h"
#include "screen/levels.h"

namespace {

using namespace copyprinttest;
using exchangetest::pattern_bytes;

constexpr int64_t kTickUs = 54925;

const char* kSourceTree = " S O U R C E  -  Local Directory Tree ";
const char* kSourceList = " S O U R C E  -  Local File Directory ";
const char* kTargetTree = " T A R G E T  -  Remote Directory Tree ";
const char* kSourceRemoteTree = " S O U R C E  -  Remote Directory Tree ";
const char* kSourceRemoteList = " S O U R C E  -  Remote File Directory ";
const char* kTargetLocalTree = " T A R G E T  -  Local Directory Tree ";

class DeadPeer : public CopyPrintTest {
protected:
    // From the main menu, as the operator's Enter starts the item.
    void run_from_main_menu(int item) {
        leave_command_screen();
        draw_main_screen();
        select_item(item);
        const int64_t start = pc_->clock().monotonic_us();
        pc_->clock().limit_us = start + 3600LL * 1000000;  // stuck: the test fails
        run_menu_item(item);
        taken_ticks_ = (pc_->clock().monotonic_us() - start) / kTickUs;
    }

    // The end every case shares: the error window's key, "Waiting for
    // Remote" while the batch end goes unanswered (a key typed there), then
    // "Remote Not Connected" over the main menu.
    void ends_with_remote_not_connected(int error_column, const std::string& error) {
        op().when(11, error_column, error, {test::key(' ')});
        op().when(13, 32, "Waiting for Remote", {test::key('p')});
        op().when(12, 30, "Remote Not Connected", {pc::kKeyEnter}, [&] {
            EXPECT_TRUE(sent_last("\x1b?B")) << test::hex(peer().sent());
            EXPECT_EQ(pc_->text_at(1, 63, 9), "Main Menu") << "the window stands over the main menu";
            EXPECT_FALSE(key_left()) << "the key typed while the batch end was awaited";
        });
    }

    void expect_back_at_item(int item) {
        expect_main_menu();
        EXPECT_EQ(current_item, item);
        EXPECT_EQ(pc_->row_text(12).find("Remote Not Connected"), std::string::npos);
        EXPECT_FALSE(key_left());
    }

    int64_t taken_ticks_ = 0;
};

// Copy Local to Remote of two files: the other machine agrees to the first
// block, takes its data and is gone. B.BIN is never asked for.
TEST_F(DeadPeer, LocalToRemoteReceiverGoneMidBlock) {
    const Bytes content = pattern_bytes(1000);
    c_.file("SRC/A.BIN", std::string(content.begin(), content.end())).file("SRC/B.BIN", "second");
    drive_c();  // the local source drive
    at_tree(kSourceTree, {pc::kKeyDown, pc::kKeyEnter});
    at_list(kSourceList, {pc::kKeyEnter, pc::kKeyEnter, test::key('d')});
    remote_tree();
    at_tree(kTargetTree, {pc::kKeyDown, pc::kKeyEnter});
    batch_begin();
    peer().expect(bytes("\x1b?g")).reply(one(kAck));
    peer().expect(line("C:/DOS/A.BIN")).reply(one(kAck) + line("") + line("A.BIN"));
    peer().expect(Bytes{0x16, 0x01}).reply(one(kAck));
    peer().expect(exchangetest::word(1000)).reply(exchangetest::word(1));
    peer().expect(exchangetest::word(1)).reply(exchangetest::word(1));
    peer().expect(exchangetest::word(1)).reply(one(kAck), 1);  // ready, at the transfer speed
    peer().expect(content);
    ends_with_remote_not_connected(20, "- Error -   File not received correctly");

    run_from_main_menu(1);
    expect_back_at_item(1);
    const std::string sent(peer().sent().begin(), peer().sent().end());
    EXPECT_EQ(sent.find("\x1b?g", 1), sent.find("\x1b?g")) << "one put only: " << test::hex(peer().sent());
    // The block, its verdict, the end-of-data marker and the batch end:
    // four waits of about 180 ticks each.
    EXPECT_LT(taken_ticks_, 5 * 185);
}

// Copy Remote to Local: the other machine sends its first block, which is
// taken, and is gone before the next header.
TEST_F(DeadPeer, RemoteToLocalSenderGoneBetweenBlocks) {
    c_.dir("DST");
    const Bytes first = pattern_bytes(16384);
    remote_tree();
    at_tree(kSourceRemoteTree, {pc::kKeyDown, pc::kKeyEnter});
    remote_list("C:/DOS", {"A.BIN", "B.BIN"});
    at_list(kSourceRemoteList, {pc::kKeyEnter, pc::kKeyEnter, test::key('d')});
    drive_c();  // the local target drive
    at_tree(kTargetLocalTree, {pc::kKeyDown, pc::kKeyEnter});
    batch_begin();
    peer().expect(bytes("\x1b?G")).reply(one(kAck));
    peer().expect(line("C:/DOS/A.BIN")).reply(one(kAck) + line("C:/DOS/A.BIN"));
    peer().expect(one(kAck)).reply(line("40000"));
    peer().expect(one(kAck));
    exchangetest::peer_sends_block(peer(), first);
    ends_with_remote_not_connected(20, "- Error -   File not received correctly");

    run_from_main_menu(3);
    expect_back_at_item(3);
    EXPECT_FALSE(c_.exists("DST/A.BIN")) << "the incomplete file is removed";
    const std::string sent(peer().sent().begin(), peer().sent().end());
    EXPECT_EQ(sent.find("\x1b?G", 1), sent.find("\x1b?G")) << "one fetch only: " << test::hex(peer().sent());
    EXPECT_LT(taken_ticks_, 5 * 185);
}

}  // namespace
