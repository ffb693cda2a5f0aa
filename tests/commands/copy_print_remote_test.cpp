// The copy and print commands that work on the other machine, byte for byte
// against a scripted other machine: requests inside one batch, and the
// batch closed before any message on every way out.
#include <gtest/gtest.h>

#include "commands/copy_commands.h"
#include "commands/print_commands.h"
#include "copy_print_fixture.h"

namespace {

using namespace copyprinttest;

const char* kSourceTree = " S O U R C E  -  Remote Directory Tree ";
const char* kSourceList = " S O U R C E  -  Remote File Directory ";
const char* kPrintTree = " P R I N T  F I L E  -  Remote Directory Tree ";
const char* kPrintList = " P R I N T  F I L E  -  Remote File Directory ";
const char* kTargetTree = " T A R G E T  -  Remote Directory Tree ";

// A request the other machine does not take: how the command asks, and
// what the other machine answers to the path line.
struct RefusedCase {
    const char* name;
    void (*command)();
    bool prints;               // a print command: its titles and the printer notice
    const char* request;       // the link command
    bool byte_awaited;         // the other machine answers the command before the path
    bool silent;               // no answer to the path line (else NAK)
};

class RefusedRequest : public CopyPrintTest, public ::testing::WithParamInterface<RefusedCase> {};

// Only the tagged A.TXT is asked for; after the refusal the batch end goes
// out before "- Error -   Remote Can't Find" is shown, and the command ends.
TEST_P(RefusedRequest, BatchClosedBeforeRemoteCantFind) {
    const RefusedCase& c = GetParam();
    remote_tree(kRootAndDos);
    at_tree(c.prints ? kPrintTree : kSourceTree, {pc::kKeyDown, pc::kKeyEnter});
    remote_list("C:/DOS", {"A.TXT", "B.TXT"});
    at_list(c.prints ? kPrintList : kSourceList, {pc::kKeyEnter, test::key('d')});
    if (c.prints) op().when(12, 30, "- Make Printer Ready -", {test::key(' ')});
    else drive_c();  // the local target: a drive whose tree is the root alone
    batch_begin();
    peer().expect(bytes(c.request));
    if (c.byte_awaited) peer().reply(one(kAck));
    peer().expect(line("C:/DOS/A.TXT"));
    if (!c.silent) peer().reply(one(kNak));
    batch_end();
    op().when(11, 25, "- Error -   Remote Can't Find", {test::key(' ')}, [&] {
        EXPECT_TRUE(sent_last("\x1b?B")) << "the batch is closed first: " << test::hex(peer().sent());
        EXPECT_EQ(pc_->text_at(13, (81 - 5) / 2, 5), "A.TXT");
    });
    c.command();
    expect_main_menu();
    expect_in_step();
    EXPECT_TRUE(pc_->printer().printed.empty());
    EXPECT_TRUE(c_.names().empty()) << "nothing created here";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedRequest,
    ::testing::Values(RefusedCase{"copy_to_local_nak", copy_remote_to_local, false, "\x1b?G", true, false},
                      RefusedCase{"copy_to_local_silent", copy_remote_to_local, false, "\x1b?G", true, true},
                      RefusedCase{"print_to_local_nak", print_remote_to_local, true, "\x1b?a", true, false},
                      RefusedCase{"print_to_remote_silent", print_remote_to_remote, true, "\x1b?d", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Copy, Remote to Remote: the source directory DOS, a target chosen by its
// place in the tree.
struct RemoteCopyCase {
    const char* name;
    int target_downs;  // Down keys on the target tree
    // After the batch begin, up to the batch end.
    std::function<void(test::ScriptedLine&)> requests;
    bool copy_error;  // "Copy - ERROR - File Name:" for A.TXT, the command ended
};

class RemoteToRemote : public CopyPrintTest, public ::testing::WithParamInterface<RemoteCopyCase> {};

TEST_P(RemoteToRemote, TaggedFilesCopiedThereOrTheCommandEnded) {
    const RemoteCopyCase& c = GetParam();
    const std::vector<std::vector<std::string>> tree = {
        {"C:/", "ROOT", "0", "ROOT"},
        {"C:/DOS", "DOS", "1", " \xC3\xC4\xC4\xC4""DOS"},
        {"C:/OUT", "OUT", "1", " \xC3\xC4\xC4\xC4""OUT"},
        {"c:\\dos", "dos", "1", " \xC0\xC4\xC4\xC4""dos"},  // DOS again, spelled otherwise
    };
    remote_tree(tree);
    at_tree(kSourceTree, {pc::kKeyDown, pc::kKeyEnter});
    remote_list("C:/DOS", {"A.TXT", "B.TXT", "C.TXT"});
    // Enter tags the entry and moves on.
    at_list(kSourceList, {pc::kKeyEnter, pc::kKeyDown, pc::kKeyEnter, test::key('d')});
    remote_tree(tree);
    std::vector<uint16_t> keys(static_cast<size_t>(c.target_downs), pc::kKeyDown);
    keys.push_back(pc::kKeyEnter);
    at_tree(kTargetTree, keys);
    batch_begin();
    c.requests(peer());
    batch_end();
    if (c.copy_error) {
        op().when(11, 28, "Copy - ERROR - File Name:", {test::key(' ')}, [&] {
            EXPECT_TRUE(sent_last("\x1b?B")) << test::hex(peer().sent());
            EXPECT_EQ(pc_->text_at(13, (80 - 5) / 2, 5), "A.TXT");
        });
    }
    copy_remote_to_remote();
    expect_main_menu();
    expect_in_step();
}

void copied_there(test::ScriptedLine& p, const std::string& name) {
    p.expect(bytes("\x1b?e") + line("C:/DOS/" + name)).reply(one(kAck));
    p.expect(line("C:/OUT/" + name)).reply(one(kAck) + bytes("\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RemoteToRemote,
    ::testing::Values(
        // A.TXT and C.TXT, not B.TXT; no byte awaited between ESC ? e and the path.
        RemoteCopyCase{"two_tagged", 2,
                       [](test::ScriptedLine& p) {
                           copied_there(p, "A.TXT");
                           copied_there(p, "C.TXT");
                       },
                       false},
        // Onto the source itself: nothing asked of the other machine.
        RemoteCopyCase{"onto_itself", 1, [](test::ScriptedLine&) {}, true},
        RemoteCopyCase{"onto_itself_spelled_otherwise", 3, [](test::ScriptedLine&) {}, true},
        RemoteCopyCase{"source_refused", 2,
                       [](test::ScriptedLine& p) { p.expect(bytes("\x1b?e") + line("C:/DOS/A.TXT")).reply(one(kNak)); },
                       true},
        RemoteCopyCase{"target_unanswered", 2,
                       [](test::ScriptedLine& p) {
                           p.expect(bytes("\x1b?e") + line("C:/DOS/A.TXT")).reply(one(kAck));
                           p.expect(line("C:/OUT/A.TXT"));
                       },
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
