// Listings against a scripted peer: the lines of a listing as they cross,
// with the other side's NAK after (sending) or before (receiving) each.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/file_list.h"
#include "files/listing_exchange.h"
#include "files/tree_table.h"
#include "protocol/link_fixture.h"
#include "screen/levels.h"
#include "support/scripted_operator.h"

namespace listingtest {

using exchangetest::line;
using exchangetest::one;
using exchangetest::operator+;
using test::Bytes;
using test::bytes;

constexpr uint8_t kNak = 0x15;
const Bytes kEndLine = bytes("\x06\x06\x06\r\n");
using Group = std::vector<std::string>;

// The trailing group of a listing of n entries: the index n, empty lines.
inline Group trailing(size_t n, size_t empty_lines) {
    Group g = {std::to_string(n)};
    g.resize(empty_lines + 1);
    return g;
}

class ListingTest : public exchangetest::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        release_tree();
        release_file_list();
        enter_command_screen();
    }
    void TearDown() override {
        if (operator_) {
            EXPECT_TRUE(operator_->done()) << operator_->pending();
        }
        operator_.reset();
        leave_command_screen();
        release_tree();
        release_file_list();
        LinkTest::TearDown();
    }

    test::ScriptedOperator& op() {
        if (!operator_) operator_ = std::make_unique<test::ScriptedOperator>(*pc_);
        return *operator_;
    }

    // Our machine sends: BEL answered by NAK, every line answered by NAK,
    // then the end line with nothing after it.
    void expect_sent(const std::vector<Group>& groups) {
        peer().expect(one(0x07)).reply(one(kNak));
        for (const Group& g : groups)
            for (const std::string& l : g) peer().expect(line(l)).reply(one(kNak));
        peer().expect(kEndLine);
    }

    // The peer sends: BEL, then each line after our NAK, then the end line
    // after one more NAK.
    void peer_sends(const std::vector<Group>& groups, const Bytes& before_bel = {}) {
        peer().reply(before_bel + one(0x07));
        for (const Group& g : groups)
            for (const std::string& l : g) peer().expect(one(kNak)).reply(line(l));
        peer().expect(one(kNak)).reply(kEndLine);
    }

    std::unique_ptr<test::ScriptedOperator> operator_;
};

}  // namespace listingtest
