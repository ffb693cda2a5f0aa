// The four copy commands between two programs on the cable, driven by keys
// on one machine: several tagged files (empty, one byte over a block,
// read-only) arrive whole with their date and time and writable; a copy
// onto its own source is refused on either machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "copy_print_steps.h"
#include "support/byte_pattern.h"

namespace {

using copyprint::kSourceLocal;
using copyprint::kSourceRemote;
using copyprint::kTargetLocal;
using copyprint::kTargetRemote;
using copyprint::Titles;
using e2e::Machine;

// 16385 bytes is 16384 + 1, so the file needs a second block that carries a single byte, the case
// where a wrong last-block length would show.
const std::string kBig = test::byte_pattern(16385, 7);
const std::string kReadOnly = "kept read-only\r\n";
// This list serves both as the set of names to tag and as the exact listing expected in DST, so
// its order matters: the vectors are compared element by element.
const std::vector<std::string> kCopied = {"BIG.BIN", "EMPTY.DAT", "RO.TXT"};

// SRC/SUB with the three files to copy and one left untagged.
void fill_source(test::DriveDir& d) {
    // The three times differ from each other, so a copy that stamped one file's time on another
    // would be noticed. Their seconds are even, which the two-second steps of DOS file times can
    // hold exactly.
    d.file("SRC/SUB/BIG.BIN", kBig).time("SRC/SUB/BIG.BIN", 2001, 2, 3, 4, 5, 6);
    d.file("SRC/SUB/EMPTY.DAT", "").time("SRC/SUB/EMPTY.DAT", 1999, 12, 31, 23, 59, 58);
    d.file("SRC/SUB/RO.TXT", kReadOnly).time("SRC/SUB/RO.TXT", 2010, 6, 7, 8, 9, 10).read_only("SRC/SUB/RO.TXT");
    d.file("SRC/SUB/SKIP.TXT", "not tagged");
}

// One way to run a copy command: the menu item chosen on the local machine, and for each end
// whether it lies on the remote drive. The name becomes the last part of the test's name.
struct Direction {
    const char* name;
    int item;
    bool source_remote;
    bool target_remote;
};

class CopyDirections : public e2e::TwoMachineSession, public ::testing::WithParamInterface<Direction> {
protected:
    Machine& side(bool remote) { return remote ? remote_ : local_; }
};

// The keys go to the local machine even when both ends are remote. The two flags only decide which
// drive is filled or checked and which screen titles are expected.
TEST_P(CopyDirections, TaggedFilesArriveWholeWithDateTimeAndWritable) {
    const Direction& c = GetParam();
    test::DriveDir& source = side(c.source_remote).drive;
    test::DriveDir& target = side(c.target_remote).drive;
    fill_source(source);
    target.dir("DST");
    const Titles& from = c.source_remote ? kSourceRemote : kSourceLocal;
    const Titles& to = c.target_remote ? kTargetRemote : kTargetLocal;

    ASSERT_TRUE(start());
    ASSERT_TRUE(local_.choose_item(c.item));
    ASSERT_TRUE(copyprint::drive_c(local_, from.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, from.tree, "SUB"));
    ASSERT_TRUE(copyprint::tag_and_do(local_, from.list, "SKIP.TXT", {kCopied.begin(), kCopied.end()}));
    ASSERT_TRUE(copyprint::drive_c(local_, to.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, to.tree, "DST"));
    // The wait spans the copying itself, hence the long limit. The drives are read only after both
    // menus are back, so no half-written file is compared.
    ASSERT_TRUE(local_.at_main_menu(c.item, std::chrono::seconds(60)));
    ASSERT_TRUE(remote_.at_main_menu(1)) << "the other machine is out of its batch";

    // An exact listing also proves that SKIP.TXT was not copied and that EMPTY.DAT exists, which
    // its empty contents alone would show less clearly.
    EXPECT_EQ(target.names("DST"), kCopied);
    EXPECT_EQ(target.contents("DST/BIG.BIN"), kBig);
    EXPECT_EQ(target.contents("DST/EMPTY.DAT"), "");
    EXPECT_EQ(target.contents("DST/RO.TXT"), kReadOnly);
    for (const std::string& name : kCopied) {
        // The time is compared with the source file's own rather than with the numbers set above,
        // so both sides go through the same conversion.
        EXPECT_EQ(copyprint::mtime(target, "DST/" + name), copyprint::mtime(source, "SRC/SUB/" + name)) << name;
        EXPECT_TRUE(copyprint::writable(target, "DST/" + name)) << name;
    }
    EXPECT_FALSE(copyprint::writable(source, "SRC/SUB/RO.TXT")) << "the source keeps its attribute";
    EXPECT_EQ(source.contents("SRC/SUB/BIG.BIN"), kBig);
}

INSTANTIATE_TEST_SUITE_P(E2e, CopyDirections,
                         ::testing::Values(Direction{"local_to_remote", 1, false, true},
                                           Direction{"local_to_local", 2, false, false},
                                           Direction{"remote_to_local", 3, true, false},
                                           Direction{"remote_to_remote", 4, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A separate suite name, so that it can have its own parameters: googletest does not run the base
// fixture's TEST_P again here. Only directions with both ends on one machine make sense.
class CopyOntoItself : public CopyDirections {};

// Source and target the same directory: the first tagged file is refused
// with "Copy - ERROR - File Name:" and nothing is copied or emptied.
TEST_P(CopyOntoItself, RefusedAndTheSourceUntouched) {
    const Direction& c = GetParam();
    test::DriveDir& drive = side(c.source_remote).drive;
    fill_source(drive);
    const Titles& from = c.source_remote ? kSourceRemote : kSourceLocal;
    const Titles& to = c.target_remote ? kTargetRemote : kTargetLocal;

    ASSERT_TRUE(start());
    ASSERT_TRUE(local_.choose_item(c.item));
    ASSERT_TRUE(copyprint::drive_c(local_, from.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, from.tree, "SUB"));
    ASSERT_TRUE(copyprint::tag_and_do(local_, from.list, "SKIP.TXT", {"BIG.BIN", "RO.TXT"}));
    ASSERT_TRUE(copyprint::drive_c(local_, to.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, to.tree, "SUB"));
    ASSERT_TRUE(local_.wait_for_text(11, 28, "Copy - ERROR - File Name:")) << local_.dump();
    // The name is centred on the 80-column screen: (80 - 7) / 2 = 36 for the seven letters of
    // BIG.BIN.
    EXPECT_TRUE(local_.wait_for_text(13, (80 - 7) / 2, "BIG.BIN")) << local_.dump();
    // One key leads back to the menu although RO.TXT is tagged too, so the first refusal ends the
    // whole command.
    local_.type(" ");
    ASSERT_TRUE(local_.at_main_menu(c.item));
    ASSERT_TRUE(remote_.at_main_menu(1));
    EXPECT_EQ(drive.names("SRC/SUB"), (std::vector<std::string>{"BIG.BIN", "EMPTY.DAT", "RO.TXT", "SKIP.TXT"}));
    // Contents are checked as well as names, because opening the target for writing would empty
    // the source yet leave its name in place.
    EXPECT_EQ(drive.contents("SRC/SUB/BIG.BIN"), kBig);
    EXPECT_EQ(drive.contents("SRC/SUB/RO.TXT"), kReadOnly);
}

INSTANTIATE_TEST_SUITE_P(E2e, CopyOntoItself,
                         ::testing::Values(Direction{"local_to_local", 2, false, false},
                                           Direction{"remote_to_remote", 4, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
