// The four print commands between two programs on the cable: two tagged
// files reach the chosen machine's printer unchanged, each followed by a
// form feed, after "- Make Printer Ready -" on the machine that asked.
#include <gtest/gtest.h>

#include <string>

#include "copy_print_steps.h"

namespace {

using copyprint::Titles;
using e2e::Machine;

// Titles for a file taken from the asking machine's own drive: the drive box, the directory tree
// and the file list, in the order the test passes them to the steps. The surrounding blanks are
// part of each string.
const Titles kPrintLocal{" Print File - Local Drive ", " P R I N T  F I L E  -  Local Directory Tree ",
                         " P R I N T  F I L E  -  Local File Directory "};
const Titles kPrintRemote{" Print File - Remote Drive ", " P R I N T  F I L E  -  Remote Directory Tree ",
                          " P R I N T  F I L E  -  Remote File Directory "};

// Builds 265 bytes: the values 0 to 255 once each, then nine more. push_back keeps the zero byte,
// which a C string would end at. The last byte is itself a form feed, so a correct printout ends
// with two of them.
std::string every_byte() {
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s + "\x16\x1a\x16\x1a\x1a\x1b?B\x0c";  // markers, a link command and a form feed inside
}

const std::string kFirst = "first page\r\n";
const std::string kSecond = every_byte();

// One menu entry: item is its place in the main menu, and the two flags are seen from local_, the
// machine that asks in every case.
struct PrintCase {
    const char* name;
    int item;
    bool file_remote;
    bool printer_remote;
};

class PrintDirections : public e2e::TwoMachineSession, public ::testing::WithParamInterface<PrintCase> {
protected:
    Machine& side(bool remote) { return remote ? remote_ : local_; }
};

TEST_P(PrintDirections, TwoTaggedFilesUnchangedEachWithAFormFeed) {
    const PrintCase& c = GetParam();
    test::DriveDir& drive = side(c.file_remote).drive;
    // C.TXT stays untagged, so its text in the printout would break the exact comparison below.
    drive.file("PRN/A.TXT", kFirst).file("PRN/B.BIN", kSecond).file("PRN/C.TXT", "not tagged");
    const Titles& titles = c.file_remote ? kPrintRemote : kPrintLocal;

    ASSERT_TRUE(start());
    ASSERT_TRUE(local_.choose_item(c.item));
    ASSERT_TRUE(copyprint::drive_c(local_, titles.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, titles.tree, "PRN"));
    ASSERT_TRUE(copyprint::tag_and_do(local_, titles.list, "C.TXT", {"A.TXT", "B.BIN"}));
    ASSERT_TRUE(local_.wait_for_text(12, 30, "- Make Printer Ready -")) << local_.dump();
    EXPECT_TRUE(local_.wait_for_text(14, 27, "Press <Any Key> to Continue")) << local_.dump();
    // Neither printer may have received a byte until the key is pressed.
    EXPECT_EQ(local_.printed(), "");
    EXPECT_EQ(remote_.printed(), "");
    local_.type(" ");
    ASSERT_TRUE(local_.at_main_menu(c.item, std::chrono::seconds(30)));
    ASSERT_TRUE(remote_.at_main_menu(1));

    Machine& printer = side(c.printer_remote);
    Machine& other = side(!c.printer_remote);
    const std::string expected = kFirst + "\x0c" + kSecond + "\x0c";
    // Waiting for at least 12 + 1 + 265 + 1 = 279 bytes lets surplus output end the wait too; the
    // comparison after it then shows the difference.
    EXPECT_TRUE(printer.wait_until([&] { return printer.printed().size() >= expected.size(); }));
    EXPECT_EQ(printer.printed(), expected);
    EXPECT_EQ(other.printed(), "");
}

// The name becomes the test's suffix, so it must keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(E2e, PrintDirections,
                         ::testing::Values(PrintCase{"local_to_remote", 5, false, true},
                                           PrintCase{"local_to_local", 6, false, false},
                                           PrintCase{"remote_to_local", 7, true, false},
                                           PrintCase{"remote_to_remote", 8, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
