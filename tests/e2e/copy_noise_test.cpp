// A copy through the main menu given up under heavy noise on the cable, in
// both directions between the two programs: the operator is told which
// file did not arrive, no part of it stays on either machine, the source is
// untouched, and both machines are back at their main menus.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "copy_print_steps.h"
#include "support/byte_pattern.h"

namespace {

using namespace std::chrono_literals;
using copyprint::kSourceLocal;
using copyprint::kSourceRemote;
using copyprint::kTargetLocal;
using copyprint::kTargetRemote;
using copyprint::Titles;
using e2e::Machine;

// Five blocks: a stream that loses every block runs out of rejections in
// its first one.
const std::string kLost = test::byte_pattern(5 * 16384, 3);

// A bit in 10,000 flipped: no block of 16 KiB comes through. The noise is
// drawn byte by byte in the order the bytes cross, and up to the stream the
// two programs take turns, so with this seed every run goes the same way:
// the menu's exchanges before the copy come through, the stream does not.
// (Should those exchanges change, another seed may be needed for them.)
const std::vector<std::string> kHeavyNoise = {"--noise", "1e-4", "--seed", "11"};

struct Direction {
    const char* name;
    int item;
    bool source_remote;
};
void PrintTo(const Direction& d, std::ostream* out) { *out << d.name; }

class CopyUnderNoise : public e2e::TwoMachineSession, public ::testing::WithParamInterface<Direction> {
protected:
    Machine& side(bool remote) { return remote ? remote_ : local_; }

    // "File not received correctly" with the path, waiting for a key.
    bool told_not_received(const std::string& path) {
        const int column = (81 - static_cast<int>(path.size())) / 2;
        return local_.wait_until(
            [&] {
                return local_.text(11, 20, 39) == "- Error -   File not received correctly" &&
                       local_.text(13, column, static_cast<int>(path.size())) == path &&
                       local_.text(15, 26, 27) == "Press <Any> Key to Continue";
            },
            120s);
    }
};

TEST_P(CopyUnderNoise, GivenUpToldAndNothingLeftBehind) {
    const Direction& c = GetParam();
    test::DriveDir& source = side(c.source_remote).drive;
    test::DriveDir& target = side(!c.source_remote).drive;
    source.file("SRC/LOST.BIN", kLost).file("SRC/ZZ.TXT", "not tagged");
    target.dir("DST").file("DST/KEEP.TXT", "keep");
    const Titles& from = c.source_remote ? kSourceRemote : kSourceLocal;
    const Titles& to = c.source_remote ? kTargetLocal : kTargetRemote;

    // --plain: the design's block stream, which this is about (two Zanthirs
    // would move the file as a checked stream), and the seed's wire.
    ASSERT_TRUE(start({"--plain"}, {"--plain"}, kHeavyNoise));
    ASSERT_TRUE(local_.choose_item(c.item));
    ASSERT_TRUE(copyprint::drive_c(local_, from.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, from.tree, "SRC"));
    ASSERT_TRUE(copyprint::tag_and_do(local_, from.list, "ZZ.TXT", {"LOST.BIN"}));
    ASSERT_TRUE(copyprint::drive_c(local_, to.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, to.tree, "DST"));
    ASSERT_TRUE(told_not_received("C:/DST/LOST.BIN")) << dumps();
    local_.type(" ");
    ASSERT_TRUE(local_.at_main_menu(c.item, 60s));
    ASSERT_TRUE(remote_.at_main_menu(1, 60s)) << "the other machine is out of its batch";

    EXPECT_EQ(target.names("DST"), (std::vector<std::string>{"KEEP.TXT"}));
    EXPECT_EQ(source.names("SRC"), (std::vector<std::string>{"LOST.BIN", "ZZ.TXT"}));
    EXPECT_EQ(source.contents("SRC/LOST.BIN"), kLost);
    cable_.stop();
    EXPECT_GT(cable_.counters().flipped, 0);
}

INSTANTIATE_TEST_SUITE_P(E2e, CopyUnderNoise,
                         ::testing::Values(Direction{"local_to_remote", 1, false},
                                           Direction{"remote_to_local", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
