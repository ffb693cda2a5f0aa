// The copy and print commands on the command screen of a test machine, as
// the dispatcher starts them (command_fixture.h), with the pick lists they
// add.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command_fixture.h"

namespace copyprinttest {

// The names the command tests share (command_fixture.h).
using namespace commandtest;

class CopyPrintTest : public commandtest::CommandTest {
protected:
    // Keys on the tree screen or in the pick list with this title (over
    // row 0).
    void at_tree(const std::string& title, std::vector<uint16_t> keys) { at_title(title, std::move(keys)); }
    void at_list(const std::string& title, std::vector<uint16_t> keys) { at_title(title, std::move(keys)); }
    void at_title(const std::string& title, std::vector<uint16_t> keys) {
        op().when([this, title] { return pc_->row_text(0).find(title) != std::string::npos; }, std::move(keys));
    }

    // CMD_LIST_FILES for dir, each line answered ACK, and the listing.
    void remote_list(const std::string& dir, const std::vector<std::string>& names) {
        std::vector<std::vector<std::string>> files;
        for (const std::string& n : names) files.push_back(listed_file(dir, n));
        CommandTest::remote_list("\x1b?P", dir, dir + "/*.*", files);
    }

    // Whether the last bytes the program sent are these.
    bool sent_last(const std::string& tail) {
        const Bytes& sent = peer().sent();
        const Bytes want = bytes(tail);
        return sent.size() >= want.size() && std::equal(want.begin(), want.end(), sent.end() - want.size());
    }
};

}  // namespace copyprinttest
