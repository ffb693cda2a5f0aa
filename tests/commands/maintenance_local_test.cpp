// The maintenance commands on this machine's own drive C: (a host
// directory): directories made and removed, tagged files erased, files
// located over the whole tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "commands/directory_commands.h"
#include "commands/file_commands.h"
#include "maintenance_fixture.h"

namespace {

using namespace maintenancetest;

// Each test queues the operator's steps first and then calls the command, which runs through them
// before it returns. What the command did is then read from the host directory behind c_ and from
// the screen.
class LocalMaintenance : public MaintenanceTest {
protected:
    // C: holds DOS with SUB (empty) below it; DOS holds two files.
    void SetUp() override {
        // The directory is filled before the base SetUp runs, so whatever that prepares already
        // finds these files. Tests that need more files add them before they call the command.
        c_.file("DOS/A.TXT", "a").file("DOS/B.TXT", "b").dir("DOS/SUB");
        MaintenanceTest::SetUp();
    }
    // The pick list's column heading is on the screen.
    std::function<bool()> pick_list_shown() {
        // The condition is evaluated later, while the command runs, and not when the step is
        // queued. It captures the fixture, so it must not outlive the test.
        return [this] { return pc_->text_at(2, 20, 4) == "Name"; };
    }
};

// The made path is relative to C: and written with "/", as c_ takes it. Its being null decides two
// things: whether the refusal message is scripted and whether it is expected.
struct MakeCase {
    const char* name;
    std::vector<uint16_t> tree_keys;
    const char* typed;
    const char* made;  // nullptr: refused
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of MakeCase. Failures then show the case name instead of raw bytes.
void PrintTo(const MakeCase& c, std::ostream* out) { *out << c.name; }

class LocalMakeDir : public LocalMaintenance, public ::testing::WithParamInterface<MakeCase> {};

TEST_P(LocalMakeDir, MakesTheDirectoryOrSaysUnable) {
    const MakeCase& c = GetParam();
    drive_c();
    at_tree(c.tree_keys);
    op().when(12, 31, "Make Directory Name", name_keys(c.typed));
    bool unable = false;
    // The flag is set only when the message comes up. If a refused case shows none, it stays false
    // and the comparison after the command fails.
    if (!c.made) op().when(12, 31, "Unable to Make Dir", {test::key('x')}, [&] { unable = true; });
    make_dir_local();
    EXPECT_EQ(unable, c.made == nullptr);
    if (c.made) {
        EXPECT_TRUE(c_.exists(c.made)) << c.made;
    }
    // The null test must come first, since a std::string cannot be built from a null pointer. Only
    // "NEW" adds a name to the root: "DOS/NEW" has to leave it with DOS alone, and so does a
    // refusal.
    const bool in_root = c.made && std::string(c.made) == "NEW";
    const std::vector<std::string> root = in_root ? std::vector<std::string>{"DOS", "NEW"} : std::vector<std::string>{"DOS"};
    EXPECT_EQ(c_.names(), root);
    expect_main_menu();
    EXPECT_FALSE(key_left());
}

// Enter alone picks the root, one Down first picks DOS. The name_taken case is refused because
// SetUp already put DOS in the root.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalMakeDir,
    ::testing::Values(MakeCase{"in_root", {pc::kKeyEnter}, "NEW", "NEW"},
                      MakeCase{"under_dos", {pc::kKeyDown, pc::kKeyEnter}, "NEW", "DOS/NEW"},
                      MakeCase{"lower_case_name", {pc::kKeyDown, pc::kKeyEnter}, "new", "DOS/NEW"},
                      MakeCase{"empty_name", {pc::kKeyEnter}, "", nullptr},
                      MakeCase{"name_taken", {pc::kKeyEnter}, "DOS", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The removed flag speaks of DOS/SUB alone, the one directory here that can go. A case that
// removes another directory would need its own path field.
struct RemoveCase {
    const char* name;
    std::vector<uint16_t> tree_keys;
    bool removed;
};

void PrintTo(const RemoveCase& c, std::ostream* out) { *out << c.name; }

class LocalRemoveDir : public LocalMaintenance, public ::testing::WithParamInterface<RemoveCase> {};

// An empty directory goes; the root and a directory with files stay, with
// "Unable to Remove Dir".
TEST_P(LocalRemoveDir, RemovesOrSaysUnable) {
    const RemoveCase& c = GetParam();
    drive_c();
    at_tree(c.tree_keys);
    bool unable = false;
    if (!c.removed) op().when(12, 30, "Unable to Remove Dir", {test::key('x')}, [&] { unable = true; });
    remove_dir_local();
    EXPECT_EQ(unable, !c.removed);
    // Checked whichever directory was chosen: a refused root or DOS must keep its contents too,
    // not just its own entry.
    EXPECT_EQ(c_.exists("DOS/SUB"), !c.removed);
    EXPECT_TRUE(c_.exists("DOS/A.TXT"));
    expect_main_menu();
}

// The tree lists the root, DOS and SUB in that order, so the number of Down keys is the row
// chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalRemoveDir,
    ::testing::Values(RemoveCase{"empty_subdirectory", {pc::kKeyDown, pc::kKeyDown, pc::kKeyEnter}, true},
                      RemoveCase{"root", {pc::kKeyEnter}, false},
                      RemoveCase{"not_empty", {pc::kKeyDown, pc::kKeyEnter}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalMaintenance, RemoveDirShowsThePathBeingRemoved) {
    drive_c();
    at_tree({pc::kKeyDown, pc::kKeyDown, pc::kKeyEnter});
    remove_dir_local();
    // The heading is centred like the path below it: (80 - 18) / 2 = 31.
    EXPECT_EQ(screen_text(12, 31, 18), "Removing Directory");
    EXPECT_EQ(screen_text(14, 35, 10), "C:/DOS/SUB");  // (80 - 10) / 2
}

// Tagged files go, untagged ones stay; a tagged read-only file stays too,
// without a message; then the same tree comes back.
TEST_F(LocalMaintenance, EraseTaggedLeavesUntaggedAndReadOnly) {
    // A third file beside the two from SetUp, which is why the loop below reads rows 4 to 6.
    c_.file("DOS/R.TXT", "r").read_only("DOS/R.TXT");
    drive_c();
    at_tree({pc::kKeyDown, pc::kKeyEnter});
    // Tag everything but B.TXT, wherever the search puts it.
    op().when(pick_list_shown(), {}, [&] {
        for (int row = 4; row < 7; ++row) {
            // Enter tags and moves down, Down only moves, so each key ends on the next row and the
            // keys stay matched to the rows read.
            pc_->console().type(pc_->text_at(row, 16, 5) == "B.TXT" ? pc::kKeyDown : pc::kKeyEnter);
        }
        pc_->console().type(test::key('d'));
    });
    // After the erase the command waits at the tree again, and this Esc is what ends it.
    at_tree({pc::kKeyEsc});
    erase_local();
    EXPECT_FALSE(c_.exists("DOS/A.TXT"));
    EXPECT_TRUE(c_.exists("DOS/B.TXT"));
    EXPECT_TRUE(c_.exists("DOS/R.TXT"));
    expect_main_menu();
}

TEST_F(LocalMaintenance, EraseWithNothingTaggedEndsTheCommand) {
    drive_c();
    at_tree({pc::kKeyDown, pc::kKeyEnter});
    // No Esc is queued for the tree, because the command ends by itself here, unlike after an
    // erase.
    op().when(pick_list_shown(), {test::key('d')});
    erase_local();
    EXPECT_TRUE(c_.exists("DOS/A.TXT"));
    EXPECT_TRUE(c_.exists("DOS/B.TXT"));
    expect_main_menu();
    EXPECT_FALSE(key_left());
}

TEST_F(LocalMaintenance, EraseInADirectoryWithoutFilesGoesBackToTheTree) {
    drive_c();
    at_tree({pc::kKeyDown, pc::kKeyDown, pc::kKeyEnter});
    op().when(4, 27, "- - - No Files Found - - -", {test::key('x')});
    at_tree({pc::kKeyEsc});
    erase_local();
    expect_main_menu();
}

// The steps are queued in the order the command asks for them: the file name, the drive, then the
// end line. A test where Esc stops the search leaves the end line out.
class LocalLocate : public LocalMaintenance {
protected:
    void locate_name(const std::string& name) { op().when(12, 32, "Locate File Name", name_keys(name)); }
    void end_line() { op().when(24, 25, "Press <ANY KEY> for Main Menu", {test::key('x')}); }
};

// The lower-case pattern has to match upper-case names and pass over TOP.BAT. Matches come
// directory by directory from the root down, and the fifth row must stay blank.
TEST_F(LocalLocate, WildcardOverEveryDirectory) {
    c_.file("TOP.TXT").file("TOP.BAT").file("DOS/SUB/DEEP.TXT");
    locate_name("*.txt");
    drive_c();
    end_line();
    locate_local();
    std::vector<std::string> rows;
    for (int row = 2; row < 7; ++row) rows.push_back(screen_text(row, 5, 20));
    EXPECT_EQ(rows[0], "C:/   TOP.TXT       ");
    const std::vector<std::string> dos = {rows[1], rows[2]};
    // Either order is accepted within DOS, since the test does not rely on how the search orders
    // the files of one directory.
    EXPECT_TRUE(std::is_permutation(dos.begin(), dos.end(),
                                    std::vector<std::string>{"C:/DOS/   A.TXT     ", "C:/DOS/   B.TXT     "}.begin()));
    // Cut by the 20 columns read: 11 for the directory, 3 spaces and the first 6 of DEEP.TXT.
    EXPECT_EQ(rows[3], "C:/DOS/SUB/   DEEP.T");
    EXPECT_EQ(rows[4], std::string(20, ' '));
    expect_main_menu();
}

TEST_F(LocalLocate, NameFoundNowhereSaysCantFind) {
    locate_name("NONE.TXT");
    drive_c();
    end_line();
    locate_local();
    EXPECT_EQ(screen_text(12, 28, 23), "Can't Find - File Name:");
    EXPECT_EQ(screen_text(14, 36, 8), "NONE.TXT");
    expect_main_menu();
}

TEST_F(LocalLocate, EscAtTheTwentyFirstMatchStopsTheSearch) {
    // More than one page of matches: rows 2 to 22 hold 21, so four of the 25 are still to come at
    // the pause.
    for (int i = 1; i <= 25; ++i) c_.file("F" + std::to_string(i) + ".TXT");
    locate_name("F*.TXT");
    drive_c();
    bool paused_full = false;
    op().when(24, 26, "Press <ANY KEY> to Continue", {pc::kKeyEsc}, [&] {
        // Taken at the pause itself, before Esc is acted on. Only the directory part is compared,
        // as it is the same for every match, whichever file lands on row 22.
        paused_full = pc_->text_at(22, 5, 5) == "C:/  " && pc_->text_at(23, 5, 5) != "C:/  ";
    });
    locate_local();
    EXPECT_TRUE(paused_full) << "the pause comes with the 21st match on row 22";
    EXPECT_NE(screen_text(24, 25, 29), "Press <ANY KEY> for Main Menu") << "no end line after Esc";
    expect_main_menu();
    EXPECT_FALSE(key_left());
}

// A directory whose pattern would not fit 79 characters is passed over
// instead of searched under a cut name.
TEST_F(LocalLocate, DirectoryWhosePatternWouldNotFitIsPassedOver) {
    const std::string deep = "ABCDEFGH.IJK/ABCDEFGH.IJK/ABCDEFGH.IJK/ABCDEFGH.IJK/ABCDEFGH.IJK";  // C:/ and 64
    // The full pattern in the deep directory takes 67 + 1 + 12 = 80 characters. Cut to 79 it would
    // end in LONGNAME.TX, so that file is the bait: a search under the cut name would list it on
    // row 3.
    c_.file(deep + "/LONGNAME.TXT").file(deep + "/LONGNAME.TX").file("LONGNAME.TXT");
    locate_name("LONGNAME.TXT");
    drive_c();
    end_line();
    locate_local();
    EXPECT_EQ(screen_text(2, 5, 18), "C:/   LONGNAME.TXT");
    EXPECT_EQ(screen_text(3, 5, 5), "     ");
}

}  // namespace
