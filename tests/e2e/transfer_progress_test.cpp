// The transfer window's running byte count while a block moves: one block
// of 16,384 bytes at 19,200 bit/s takes about eight and a half seconds, and
// the count the operator reads goes up during it, not only at its end, on
// the sending and on the receiving machine alike.
//
// A sender without Sync hands its bytes to the line faster than they leave
// and is held inside the line's write while the cable drains its buffer:
// its count moves with each run the cable lets through (512 bytes, about
// four times a second at this speed). A receiver, and a sender with Sync,
// move with the bytes themselves.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "copy_print_steps.h"
#include "support/byte_pattern.h"
#include "support/host_files.h"

namespace {

using namespace std::chrono_literals;
using copyprint::Titles;
using e2e::Machine;

constexpr size_t kOneBlock = 16384;
constexpr int kDivisor19200 = 6;
constexpr int kNoSync = 1;
constexpr int kSync = 2;

struct Direction {
    const char* name;
    int item;             // the copy command on the main menu
    bool source_remote;   // where the file starts
    const char* counted;  // the count line's label on the requesting machine
    int method;
    int counts_inside;    // at least this many counts seen inside the block
};

class TransferProgress : public e2e::TwoMachineSession, public ::testing::WithParamInterface<Direction> {
protected:
    Machine& side(bool remote) { return remote ? remote_ : local_; }

    // The count the local window shows at row 13, column 43 under the
    // direction's label, or -1 while there is none.
    long shown_count(const Direction& c) const {
        if (local_.text(13, 25, 14) != c.counted) return -1;
        const std::string text = copyprint::trimmed(local_.text(13, 43, 12));
        const size_t unit = text.find(" bytes");
        if (unit == std::string::npos || unit == 0) return -1;
        for (size_t i = 0; i < unit; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
        }
        return std::stol(text.substr(0, unit));
    }
};

TEST_P(TransferProgress, CountMovesWhileTheOneBlockCrosses) {
    const Direction& c = GetParam();
    const std::string content = test::byte_pattern(kOneBlock, 5);
    for (Machine* m : {&local_, &remote_}) m->drive.file("ZANTHIR.DAT", test::settings_file(kDivisor19200, c.method));
    test::DriveDir& source = side(c.source_remote).drive;
    test::DriveDir& target = side(!c.source_remote).drive;
    source.file("SRC/ONE.BIN", content);
    target.dir("DST");
    const Titles& from = c.source_remote ? copyprint::kSourceRemote : copyprint::kSourceLocal;
    const Titles& to = c.source_remote ? copyprint::kTargetLocal : copyprint::kTargetRemote;

    // --plain: the design's block stream, which this is about (two Zanthirs
    // would move the file as a checked stream).
    ASSERT_TRUE(start({"--plain"}, {"--plain"}));
    ASSERT_TRUE(local_.choose_item(c.item));
    ASSERT_TRUE(copyprint::drive_c(local_, from.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, from.tree, "SRC"));
    ASSERT_TRUE(copyprint::tag_and_do(local_, from.list, "ONE.BIN", {"ONE.BIN"}));
    ASSERT_TRUE(copyprint::drive_c(local_, to.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, to.tree, "DST"));

    // Every count read until the block's end; the file is one block, so
    // any count between none and all of it was shown inside the block.
    std::set<long> counts;
    ASSERT_TRUE(local_.wait_until(
        [&] {
            const long n = shown_count(c);
            if (n >= 0) counts.insert(n);
            return n == static_cast<long>(kOneBlock);
        },
        60s))
        << local_.dump();
    ASSERT_TRUE(local_.at_main_menu(c.item, 30s));
    EXPECT_EQ(target.contents("DST/ONE.BIN"), content);

    std::string seen;
    for (long n : counts) seen += std::to_string(n) + " ";
    long inside = 0;
    for (long n : counts) inside += n > 0 && n < static_cast<long>(kOneBlock) ? 1 : 0;
    EXPECT_GE(inside, c.counts_inside) << "counts seen: " << seen;
}

INSTANTIATE_TEST_SUITE_P(E2e, TransferProgress,
                         // Twice a second over about eight seconds, where the
                         // count follows the bytes (a few reads of the screen
                         // may miss some). The sender without Sync moves with
                         // the cable's runs and draws only between them, which
                         // a loaded machine makes rarer: several times a block
                         // is what it must show (a count that moved only at
                         // the block's end shows none inside).
                         ::testing::Values(Direction{"sync_sender", 1, false, "Rem. has recd.", kSync, 12},
                                           Direction{"receiver", 3, true, "Loc. has recd.", kNoSync, 12},
                                           Direction{"no_sync_sender", 1, false, "Rem. has recd.", kNoSync, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
