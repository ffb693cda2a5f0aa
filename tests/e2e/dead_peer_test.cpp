// The other machine's program ended (SIGTERM) in the middle of a copy, in
// either direction: the requesting machine gives the file up, its error
// window takes the key it asks for, the screen then says it is waiting for
// the other machine while it ends the batch, and the command ends at the
// main menu with "Remote Not Connected", all within a bounded time. Keys
// typed meanwhile reach no later screen.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "copy_print_steps.h"
#include "support/byte_pattern.h"

namespace {

using namespace std::chrono_literals;
using copyprint::Titles;
using e2e::Machine;
using test::Key;

const std::string kBig = test::byte_pattern(1 << 20, 3);

struct DeadPeerCase {
    const char* name;
    int item;             // the copy command's menu item
    bool source_remote;   // else the target is the other machine's
    const char* counted;  // the transfer window's running count, up to the number
    const char* answer;   // the key pressed at the error window
};

class DeadPeer : public e2e::TwoMachineSession, public ::testing::WithParamInterface<DeadPeerCase> {
protected:
    // The running count shows a block or more.
    bool some_bytes_arrived(const char* counted) {
        return local_.wait_until(
            [&] {
                const std::string count = copyprint::trimmed(local_.text(13, 25, 30));
                return count.rfind(counted, 0) == 0 && count.find(" 0 bytes") == std::string::npos;
            },
            60s);
    }
};

TEST_P(DeadPeer, RequesterBackAtItsMainMenuWithRemoteNotConnected) {
    const DeadPeerCase& c = GetParam();
    Machine& source = c.source_remote ? remote_ : local_;
    Machine& target = c.source_remote ? local_ : remote_;
    source.drive.file("SRC/BIG.BIN", kBig);
    target.drive.dir("DST");
    const Titles& from = c.source_remote ? copyprint::kSourceRemote : copyprint::kSourceLocal;
    const Titles& to = c.source_remote ? copyprint::kTargetLocal : copyprint::kTargetRemote;

    // --plain: the design's block stream, which this is about (two Zanthirs
    // would move the file as a checked stream).
    ASSERT_TRUE(start({"--plain"}, {"--plain"}));
    ASSERT_TRUE(local_.choose_item(c.item));
    ASSERT_TRUE(copyprint::drive_c(local_, from.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, from.tree, "SRC"));
    ASSERT_TRUE(copyprint::tag_and_do(local_, from.list, "BIG.BIN", {"BIG.BIN"}));
    ASSERT_TRUE(copyprint::drive_c(local_, to.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, to.tree, "DST"));
    ASSERT_TRUE(some_bytes_arrived(c.counted)) << dumps();

    remote_.term.send_signal(SIGTERM);
    ASSERT_TRUE(remote_.term.wait_for_exit()) << remote_.dump();
    const auto killed = std::chrono::steady_clock::now();
    local_.type("pp");  // typed while the machine waits for the dead one
    // The sending machine's data are out at once; then it waits, and says so.
    if (!c.source_remote) {
        EXPECT_TRUE(local_.wait_for_text(15, 25, "Waiting for Remote", 5s)) << local_.dump();
    }

    ASSERT_TRUE(local_.wait_for_text(11, 20, "- Error -   File not received correctly", 60s)) << local_.dump();
    local_.type(c.answer);
    // The window opens with its effect: it covers the any-key line once drawn.
    ASSERT_TRUE(local_.wait_until([&] {
        return local_.text(13, 32, 18) == "Waiting for Remote" && !local_.find_text("Press <Any> Key to Continue");
    })) << "the window took its key\n" << local_.dump();
    local_.type("p");

    ASSERT_TRUE(local_.wait_for_text(12, 30, "Remote Not Connected", 30s)) << local_.dump();
    EXPECT_LT(std::chrono::steady_clock::now() - killed, 75s) << "each wait after the silence is bounded";
    EXPECT_EQ(local_.text(1, 63, 9), "Main Menu") << "the window stands over the main menu\n" << local_.dump();
    local_.key(Key::kEnter);
    ASSERT_TRUE(local_.wait_until([&] { return !local_.find_text("Remote Not Connected"); })) << local_.dump();
    ASSERT_TRUE(local_.at_main_menu(c.item));

    // No key typed during the waits turns up now (P would open a print
    // command's drive prompt).
    local_.term.wait_quiet(1500ms);
    EXPECT_TRUE(local_.at_main_menu(c.item, 0ms));
    EXPECT_FALSE(local_.find_text("Enter Drive ID")) << local_.dump();
}

INSTANTIATE_TEST_SUITE_P(
    E2e, DeadPeer,
    ::testing::Values(DeadPeerCase{"local_to_remote_receiver_ended", 1, false, "Rem. has recd.", " "},
                      DeadPeerCase{"remote_to_local_sender_ended", 3, true, "Loc. has recd.", "\r"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
