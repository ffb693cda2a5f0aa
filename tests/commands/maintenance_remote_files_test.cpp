// Erase - Remote and Locate - Remote byte for byte against a scripted
// other machine: the requests inside one batch, and the batch closed on
// every way out.
#include <gtest/gtest.h>

#include "commands/file_commands.h"
#include "maintenance_fixture.h"

namespace {

using namespace maintenancetest;

const char* kListFiles = "\x1b?P";
const char* kListQuiet = "\x1b?Q";

class RemoteErase : public MaintenanceTest {
protected:
    // The path line of one CMD_ERASE_FILE, answered after it and after the
    // delete.
    void erased(const std::string& path) {
        peer().expect(bytes("\x1b?f")).reply(one(kAck)).expect(line(path)).reply(one(kAck) + one(kAck));
    }
    void dos_listing(const std::vector<std::string>& names) {
        std::vector<std::vector<std::string>> files;
        for (const std::string& n : names) files.push_back(listed_file("C:/DOS", n));
        remote_list(kListFiles, "C:/DOS", "C:/DOS/*.*", files);
    }
};

// Only the tagged entries are erased, with their "/" paths, in list order;
// the tree screen comes back and Esc ends the command.
TEST_F(RemoteErase, TaggedFilesOnlyInOneBatch) {
    remote_tree();
    dos_listing({"A.TXT", "B.TXT", "C.TXT"});
    batch_begin();
    erased("C:/DOS/A.TXT");
    erased("C:/DOS/C.TXT");
    batch_end();
    at_tree({pc::kKeyDown, pc::kKeyEnter});
    op().when(4, 16, "A.TXT", {pc::kKeyEnter, pc::kKeyDown, pc::kKeyEnter, test::key('d')});
    // Each name is shown while its request is out.
    op().when(14, 37, "A.TXT", {}).when(14, 37, "C.TXT", {});
    at_tree({pc::kKeyEsc});
    erase_remote();
    expect_main_menu();
    expect_in_step();
}

TEST_F(RemoteErase, RootFilesGoOutUnderTheDriveName) {
    remote_tree();
    remote_list(kListFiles, "C:", "C:/*.*", {listed_file("C:", "A.TXT")});
    batch_begin();
    erased("C:/A.TXT");
    batch_end();
    at_tree({pc::kKeyEnter});
    op().when(4, 16, "A.TXT", {pc::kKeyEnter, test::key('D')});
    at_tree({pc::kKeyEsc});
    erase_remote();
    expect_in_step();
}

// D with nothing tagged opens and closes an empty batch and goes back to
// the tree screen.
TEST_F(RemoteErase, NothingTaggedSendsAnEmptyBatch) {
    remote_tree();
    dos_listing({"A.TXT"});
    batch_begin();
    batch_end();
    at_tree({pc::kKeyDown, pc::kKeyEnter});
    op().when(4, 16, "A.TXT", {test::key('d')});
    at_tree({pc::kKeyEsc});
    erase_remote();
    expect_main_menu();
    expect_in_step();
}

// Esc in the pick list goes back to the tree without a batch; a second
// directory is listed from the same tree, which is not fetched again.
TEST_F(RemoteErase, EscInThePickListGoesBackToTheSameTree) {
    remote_tree();
    dos_listing({"A.TXT"});
    dos_listing({"A.TXT"});
    batch_begin();
    erased("C:/DOS/A.TXT");
    batch_end();
    at_tree({pc::kKeyDown, pc::kKeyEnter});
    op().when(4, 16, "A.TXT", {pc::kKeyEnter, pc::kKeyEsc});
    at_tree({pc::kKeyDown, pc::kKeyEnter});
    op().when(4, 16, "A.TXT", {pc::kKeyEnter, test::key('d')});
    at_tree({pc::kKeyEsc});
    erase_remote();
    expect_in_step();
}

TEST_F(RemoteErase, EmptyDirectorySaysNoFilesFoundAndGoesBackToTheTree) {
    remote_tree();
    dos_listing({});
    at_tree({pc::kKeyDown, pc::kKeyEnter});
    op().when(4, 27, "- - - No Files Found - - -", {test::key('x')});
    at_tree({pc::kKeyEsc});
    erase_remote();
    expect_main_menu();
    expect_in_step();
}

// A path line without ACK within 180 ticks stops the walk at once: the
// next tagged file is not asked for, the batch is closed, and the command
// ends (the tree does not come back for another directory).
TEST_F(RemoteErase, SilenceAfterAPathLineStopsTheWalkAndClosesTheBatch) {
    remote_tree();
    dos_listing({"A.TXT", "B.TXT"});
    batch_begin();
    peer().expect(bytes("\x1b?f")).reply(one(kAck)).expect(line("C:/DOS/A.TXT"));
    batch_end();
    at_tree({pc::kKeyDown, pc::kKeyEnter});
    op().when(4, 16, "A.TXT", {pc::kKeyEnter, pc::kKeyEnter, test::key('d')});
    erase_remote();
    expect_in_step();
    expect_main_menu();
}

// A path that would not fit 79 characters is passed over, never cut short
// into another name; the walk goes on with the next tagged file.
TEST_F(RemoteErase, OverlongPathIsSkipped) {
    const std::string deep = "C:/" + std::string(8, 'D') + "/" + std::string(8, 'E') + "/" + std::string(8, 'F') + "/" +
                             std::string(8, 'G') + "/" + std::string(8, 'H') + "/" + std::string(8, 'I') + "/" +
                             std::string(8, 'J') + "/" + std::string(5, 'K');  // 71 characters
    ASSERT_EQ(deep.size(), 71u);
    remote_tree({{"C:/", "ROOT", "0", "ROOT"}, {deep, "KKKKK", "1", " \xC0\xC4\xC4\xC4""KKKKK"}});
    remote_list(kListFiles, deep, deep + "/*.*", {listed_file(deep, "LONGNAME.TXT"), listed_file(deep, "A.B")});
    batch_begin();
    erased(deep + "/A.B");  // 77 characters
    batch_end();
    at_tree({pc::kKeyDown, pc::kKeyEnter});
    op().when(4, 16, "LONGNAME.TXT", {pc::kKeyEnter, pc::kKeyEnter, test::key('d')});
    at_tree({pc::kKeyEsc});
    erase_remote();
    expect_in_step();
}

class RemoteLocate : public MaintenanceTest {
protected:
    void searched(const std::string& dir, const std::string& name, const std::vector<std::string>& found) {
        std::vector<std::vector<std::string>> files;
        for (const std::string& n : found) files.push_back(listed_file(dir, n));
        remote_list(kListQuiet, dir, dir + "/" + name, files);
    }
    void locate_name(const std::string& name) { op().when(12, 32, "Locate File Name", name_keys(name)); }
};

// Every directory of the tree in order, inside one batch; the matches of
// each listed under its directory.
TEST_F(RemoteLocate, SearchesEveryDirectoryInsideOneBatch) {
    locate_name("*.TXT");
    remote_tree();
    batch_begin();
    searched("C:", "*.TXT", {"A.TXT"});
    searched("C:/DOS", "*.TXT", {"B.TXT", "C.TXT"});
    batch_end();
    op().when(24, 25, "Press <ANY KEY> for Main Menu", {test::key('x')});
    locate_remote();
    EXPECT_EQ(screen_text(0, 25, 22), "Searching for:   *.TXT");
    EXPECT_EQ(screen_text(2, 5, 11), "C:/   A.TXT");
    EXPECT_EQ(screen_text(3, 5, 15), "C:/DOS/   B.TXT");
    EXPECT_EQ(screen_text(4, 5, 15), "C:/DOS/   C.TXT");
    expect_main_menu();
    expect_in_step();
}

TEST_F(RemoteLocate, NothingFoundSaysCantFind) {
    locate_name("NONE.TXT");
    remote_tree();
    batch_begin();
    searched("C:", "NONE.TXT", {});
    searched("C:/DOS", "NONE.TXT", {});
    batch_end();
    op().when(24, 25, "Press <ANY KEY> for Main Menu", {test::key('x')});
    locate_remote();
    EXPECT_EQ(screen_text(12, 28, 23), "Can't Find - File Name:");
    EXPECT_EQ(screen_text(14, 36, 8), "NONE.TXT");
    expect_main_menu();
    expect_in_step();
}

std::vector<std::string> numbered(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back("F" + std::to_string(i) + ".TXT");
    return names;
}

// The 21st match pauses the page; Esc there stops the search and closes the
// batch before anything else is asked for.
TEST_F(RemoteLocate, EscAtThePauseClosesTheBatch) {
    locate_name("*.TXT");
    remote_tree();
    batch_begin();
    searched("C:", "*.TXT", numbered(22));
    batch_end();
    std::string last_row;
    op().when(24, 26, "Press <ANY KEY> to Continue", {pc::kKeyEsc},
              [&] { last_row = pc_->text_at(22, 5, 13); });
    locate_remote();
    EXPECT_EQ(last_row, "C:/   F21.TXT");
    expect_main_menu();
    expect_in_step();
}

// Another key at the pause starts a new page with the 22nd match on top.
TEST_F(RemoteLocate, AnyOtherKeyAtThePauseTurnsThePage) {
    locate_name("*.TXT");
    remote_tree();
    batch_begin();
    searched("C:", "*.TXT", numbered(22));
    searched("C:/DOS", "*.TXT", {});
    batch_end();
    op().when(24, 26, "Press <ANY KEY> to Continue", {test::key(' ')});
    op().when(24, 25, "Press <ANY KEY> for Main Menu", {test::key('x')});
    locate_remote();
    EXPECT_EQ(screen_text(2, 5, 13), "C:/   F22.TXT");
    EXPECT_EQ(screen_text(3, 5, 10), "          ");
    expect_in_step();
}

TEST_F(RemoteLocate, EscAtTheNameSendsNothing) {
    op().when(12, 32, "Locate File Name", {pc::kKeyEsc});
    locate_remote();
    EXPECT_TRUE(peer().sent().empty());
    expect_main_menu();
}

TEST_F(RemoteLocate, SilentRemoteAtTheTreeQuestionEndsTheCommand) {
    locate_name("*.TXT");
    peer().expect(probed(bytes("\x1b?b")));
    op().when(12, 30, "Remote Not Connected", {test::key('x')});
    locate_remote();
    expect_main_menu();
    expect_in_step();
}

}  // namespace
