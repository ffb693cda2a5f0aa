// A command run on the command screen of a test machine, as the dispatcher
// starts it: drive C: a host directory, COM1 a scripted other machine, an
// operator who types when the screen asks. The pieces of the other
// machine's side that every command meets: its drive C: and tree, a file
// listing, a batch.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/selection_fixture.h"
#include "pc/keys.h"
#include "support/scripted_operator.h"

namespace commandtest {

using exchangetest::line;
using exchangetest::one;
using exchangetest::operator+;
using selectiontest::peer_sends_files;
using selectiontest::peer_sends_tree;
using test::Bytes;
using test::bytes;

constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;

// The other machine's tree of drive C: the root and DOS below it.
inline const std::vector<std::vector<std::string>> kRootAndDos = {
    {"C:/", "ROOT", "0", "ROOT"},
    {"C:/DOS", "DOS", "1", " \xC0\xC4\xC4\xC4""DOS"},
};

// A file listing entry of a plain file in dir.
inline std::vector<std::string> listed_file(const std::string& dir, const std::string& name) {
    return {dir, name, "0", "8481", "10", ""};
}

class CommandTest : public selectiontest::SelectionTest {
protected:
    void TearDown() override {
        if (operator_) {
            EXPECT_TRUE(operator_->done()) << operator_->pending();
        }
        operator_.reset();
        SelectionTest::TearDown();
    }

    test::ScriptedOperator& op() {
        if (!operator_) operator_ = std::make_unique<test::ScriptedOperator>(*pc_);
        return *operator_;
    }

    // Enter at the drive prompt proposing C:.
    void drive_c() { op().when(13, 31, "Enter Drive ID - [C]", {pc::kKeyEnter}); }

    // The drive exchange of CMD_GET_TREE for the other machine's drive C:
    // and its tree, the drive taken with Enter.
    void remote_tree(const std::vector<std::vector<std::string>>& entries = kRootAndDos) {
        peer().expect(probed(bytes("\x1b?b"))).reply(one('C')).expect(one('C')).reply(one(kAck)).expect(one(kAck));
        peer_sends_tree(peer(), entries);
        drive_c();
    }

    // A list request (ESC ? P or ESC ? Q) for dir and pattern, each line
    // answered ACK, and the listing.
    void remote_list(const char* command, const std::string& dir, const std::string& pattern,
                     const std::vector<std::vector<std::string>>& files) {
        peer().expect(bytes(command)).reply(one(kAck));
        peer().expect(line(dir)).reply(one(kAck));
        peer().expect(line(pattern)).reply(one(kAck));
        peer_sends_files(peer(), files);
    }

    void batch_begin() { peer().expect(probed(bytes("\x1b?A"))).reply(one(kAck)); }
    void batch_end() { peer().expect(bytes("\x1b?B")).reply(one(kAck)); }

    // The command is over: the main menu's page is back.
    void expect_main_menu() { EXPECT_EQ(pc_->video().active_page(), 1) << "not back at the main menu"; }

    std::unique_ptr<test::ScriptedOperator> operator_;
};

}  // namespace commandtest
