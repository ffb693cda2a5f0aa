// The copy and print commands on the command screen of a test machine, as
// the dispatcher starts them: drive C: a host directory, COM1 a scripted
// other machine, an operator who types when the screen asks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/selection_fixture.h"
#include "pc/keys.h"
#include "support/scripted_operator.h"

namespace copyprinttest {

using exchangetest::line;
using exchangetest::one;
using exchangetest::operator+;
using selectiontest::peer_sends_files;
using selectiontest::peer_sends_tree;
using test::Bytes;
using test::bytes;

constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;

// A file listing entry of a plain file in dir.
inline std::vector<std::string> listed_file(const std::string& dir, const std::string& name) {
    return {dir, name, "0", "8481", "10", ""};
}

class CopyPrintTest : public selectiontest::SelectionTest {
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
    // Keys on the tree screen or in the pick list with this title (over
    // row 0).
    void at_tree(const std::string& title, std::vector<uint16_t> keys) { at_title(title, std::move(keys)); }
    void at_list(const std::string& title, std::vector<uint16_t> keys) { at_title(title, std::move(keys)); }
    void at_title(const std::string& title, std::vector<uint16_t> keys) {
        op().when([this, title] { return pc_->row_text(0).find(title) != std::string::npos; }, std::move(keys));
    }

    // The other machine's drive C: taken with Enter, and its tree.
    void remote_tree(const std::vector<std::vector<std::string>>& entries) {
        peer().expect(bytes("\x1b?b")).reply(one('C')).expect(one('C')).reply(one(kAck)).expect(one(kAck));
        peer_sends_tree(peer(), entries);
        drive_c();
    }
    // CMD_LIST_FILES for dir, each line answered ACK, and the listing.
    void remote_list(const std::string& dir, const std::vector<std::string>& names) {
        std::vector<std::vector<std::string>> files;
        for (const std::string& n : names) files.push_back(listed_file(dir, n));
        peer().expect(bytes("\x1b?P")).reply(one(kAck));
        peer().expect(line(dir)).reply(one(kAck));
        peer().expect(line(dir + "/*.*")).reply(one(kAck));
        peer_sends_files(peer(), files);
    }

    void batch_begin() { peer().expect(bytes("\x1b?A")).reply(one(kAck)); }
    void batch_end() { peer().expect(bytes("\x1b?B")).reply(one(kAck)); }

    // Whether the last bytes the program sent are these.
    bool sent_last(const std::string& tail) {
        const Bytes& sent = peer().sent();
        const Bytes want = bytes(tail);
        return sent.size() >= want.size() && std::equal(want.begin(), want.end(), sent.end() - want.size());
    }

    // The command is over: the main menu's page is back.
    void expect_main_menu() { EXPECT_EQ(pc_->video().active_page(), 1) << "not back at the main menu"; }

    std::unique_ptr<test::ScriptedOperator> operator_;
};

inline const std::vector<std::vector<std::string>> kRootAndDos = {
    {"C:/", "ROOT", "0", "ROOT"},
    {"C:/DOS", "DOS", "1", " \xC0\xC4\xC4\xC4""DOS"},
};

}  // namespace copyprinttest
