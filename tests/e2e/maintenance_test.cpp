// Making and removing directories, erasing and locating files, and quitting,
// on either machine, between two programs on the cable: driven by keys,
// checked on both screens and both drives.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>

#include "two_machines.h"

namespace {

using test::Key;

class Maintenance : public e2e::TwoMachineSession {
protected:
    // Enter at the drive prompt, which proposes drive C: on either machine.
    ::testing::AssertionResult drive_c(e2e::Machine& m) {
        if (!m.wait_for_text(13, 31, "Enter Drive ID - [C]")) return failure(m, "no drive prompt");
        m.key(Key::kEnter);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult tree_shown(e2e::Machine& m) {
        if (!m.wait_for_text(2, 0, "ROOT")) return failure(m, "no tree screen");
        return ::testing::AssertionSuccess();
    }

    // Brings the bar to the tree entry whose line ends with the name (or to
    // the root for "ROOT") and chooses it, once the tree is drawn that far.
    ::testing::AssertionResult choose_directory(e2e::Machine& m, const std::string& name) {
        if (::testing::AssertionResult shown = tree_shown(m); !shown) return shown;
        int row = 0;
        const bool found = m.wait_until([&] {
            for (row = 2; row <= 21; ++row) {
                const std::string text = trimmed(m.row_text(row));
                if (text.size() >= name.size() && text.compare(text.size() - name.size(), name.size(), name) == 0) {
                    return true;
                }
            }
            return false;
        });
        if (!found) return failure(m, "no directory " + name + " in the tree");
        for (int i = 2; i < row; ++i) m.key(Key::kDown);
        m.key(Key::kEnter);
        return ::testing::AssertionSuccess();
    }

    // In the pick list of count files, tags the named ones, then presses D.
    ::testing::AssertionResult tag_and_do(e2e::Machine& m, int count, const std::set<std::string>& names) {
        const bool drawn = m.wait_until([&] {
            if (m.text(2, 20, 4) != "Name") return false;
            for (int row = 4; row < 4 + count; ++row) {
                if (trimmed(m.text(row, 16, 12)).empty()) return false;
            }
            return true;
        });
        if (!drawn) return failure(m, "no pick list of " + std::to_string(count) + " files");
        for (int row = 4; row < 4 + count; ++row) {
            m.key(names.count(trimmed(m.text(row, 16, 12))) ? Key::kEnter : Key::kDown);
        }
        m.type("d");
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult name_entry(e2e::Machine& m, int row, int column, const char* caption,
                                          const std::string& name) {
        if (!m.wait_for_text(row, column, caption)) return failure(m, std::string("no ") + caption);
        m.type(name);
        m.key(Key::kEnter);
        return ::testing::AssertionSuccess();
    }

    // A message window that waits for a key: seen, then dismissed.
    ::testing::AssertionResult message(e2e::Machine& m, int row, int column, const char* text) {
        if (!m.wait_for_text(row, column, text)) return failure(m, std::string("no ") + text);
        m.type("x");
        return ::testing::AssertionSuccess();
    }

    // Both machines back at their main menus, the other one's batch closed.
    ::testing::AssertionResult both_idle(int item) {
        if (::testing::AssertionResult r = local_.at_main_menu(item); !r) return r;
        return remote_.at_main_menu();
    }

    static std::string trimmed(std::string text) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        while (!text.empty() && text.front() == ' ') text.erase(text.begin());
        return text;
    }
    ::testing::AssertionResult failure(e2e::Machine& m, const std::string& what) {
        return ::testing::AssertionFailure() << what << " on " << m.name << "\n" << dumps();
    }
};

// ---- Make Dir and Remove Dir ---------------------------------------------

TEST_F(Maintenance, MakeAndRemoveDirectoriesOnBothMachines) {
    local_.drive.dir("DOS");
    remote_.drive.dir("DOS");
    ASSERT_TRUE(start());

    ASSERT_TRUE(local_.choose_item(11));  // Make Dir - Local, in the root
    ASSERT_TRUE(drive_c(local_));
    ASSERT_TRUE(choose_directory(local_, "ROOT"));
    ASSERT_TRUE(name_entry(local_, 12, 31, "Make Directory Name", "new"));
    ASSERT_TRUE(both_idle(11));
    EXPECT_TRUE(local_.drive.exists("NEW"));

    ASSERT_TRUE(local_.choose_item(12));  // Make Dir - Remote, under DOS
    ASSERT_TRUE(drive_c(local_));
    ASSERT_TRUE(choose_directory(local_, "DOS"));
    ASSERT_TRUE(name_entry(local_, 12, 31, "Make Directory Name", "SUB"));
    ASSERT_TRUE(both_idle(12));
    EXPECT_TRUE(remote_.drive.exists("DOS/SUB"));

    ASSERT_TRUE(local_.choose_item(14));  // Remove Dir - Remote
    ASSERT_TRUE(drive_c(local_));
    ASSERT_TRUE(choose_directory(local_, "SUB"));
    ASSERT_TRUE(both_idle(14));
    EXPECT_FALSE(remote_.drive.exists("DOS/SUB"));
    EXPECT_TRUE(remote_.drive.exists("DOS"));

    ASSERT_TRUE(local_.choose_item(13));  // Remove Dir - Local
    ASSERT_TRUE(drive_c(local_));
    ASSERT_TRUE(choose_directory(local_, "NEW"));
    ASSERT_TRUE(both_idle(13));
    EXPECT_FALSE(local_.drive.exists("NEW"));
    EXPECT_TRUE(local_.drive.exists("DOS"));
}

// The root cannot be removed, and an empty name makes nothing, on either
// machine; the other one is left idle each time.
TEST_F(Maintenance, RootAndEmptyNameAreRefusedOnBothMachines) {
    local_.drive.file("DOS/A.TXT", "a");
    remote_.drive.file("DOS/A.TXT", "a");
    ASSERT_TRUE(start());

    for (int item : {13, 14}) {
        ASSERT_TRUE(local_.choose_item(item));
        ASSERT_TRUE(drive_c(local_));
        ASSERT_TRUE(choose_directory(local_, "ROOT"));
        ASSERT_TRUE(message(local_, 12, 30, "Unable to Remove Dir")) << item;
        ASSERT_TRUE(both_idle(item));
    }
    // The names come out as C:\ and C:/DOS\, both taken already.
    for (auto [item, directory] : {std::pair{11, "ROOT"}, std::pair{12, "DOS"}}) {
        ASSERT_TRUE(local_.choose_item(item));
        ASSERT_TRUE(drive_c(local_));
        ASSERT_TRUE(choose_directory(local_, directory));
        ASSERT_TRUE(name_entry(local_, 12, 31, "Make Directory Name", ""));
        ASSERT_TRUE(message(local_, 12, 31, "Unable to Make Dir")) << item;
        ASSERT_TRUE(both_idle(item));
    }
    EXPECT_EQ(local_.drive.names("DOS"), std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(remote_.drive.names("DOS"), std::vector<std::string>{"A.TXT"});
}

// ---- Erase -----------------------------------------------------------------

struct EraseSide {
    const char* name;
    int item;
    bool remote;
};

class EraseOnEither : public Maintenance, public ::testing::WithParamInterface<EraseSide> {};

// The tagged files go; the untagged one stays, and so does the tagged
// read-only one, without a message; the tree comes back for more.
TEST_P(EraseOnEither, TaggedGoUntaggedAndReadOnlyStay) {
    e2e::Machine& target = GetParam().remote ? remote_ : local_;
    target.drive.file("DOS/A.TXT", "a").file("DOS/B.TXT", "bb").file("DOS/R.TXT", "r").read_only("DOS/R.TXT");
    ASSERT_TRUE(start());
    ASSERT_TRUE(local_.choose_item(GetParam().item));
    ASSERT_TRUE(drive_c(local_));
    ASSERT_TRUE(choose_directory(local_, "DOS"));
    ASSERT_TRUE(tag_and_do(local_, 3, {"A.TXT", "R.TXT"}));
    ASSERT_TRUE(tree_shown(local_));
    EXPECT_FALSE(local_.find_text("Press <Any> Key")) << "no message for the read-only file\n" << dumps();
    EXPECT_FALSE(target.drive.exists("DOS/A.TXT"));
    EXPECT_TRUE(target.drive.exists("DOS/B.TXT"));
    EXPECT_TRUE(target.drive.exists("DOS/R.TXT"));
    EXPECT_EQ(target.drive.contents("DOS/R.TXT"), "r");
    local_.key(Key::kEsc);
    ASSERT_TRUE(both_idle(GetParam().item));
}

INSTANTIATE_TEST_SUITE_P(Sides, EraseOnEither,
                         ::testing::Values(EraseSide{"local", 15, false}, EraseSide{"remote", 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// D with nothing tagged: the local command ends; the remote one closes its
// empty batch and shows the tree again.
TEST_F(Maintenance, EraseWithNothingTagged) {
    local_.drive.file("DOS/A.TXT", "a");
    remote_.drive.file("DOS/A.TXT", "a");
    ASSERT_TRUE(start());

    ASSERT_TRUE(local_.choose_item(15));
    ASSERT_TRUE(drive_c(local_));
    ASSERT_TRUE(choose_directory(local_, "DOS"));
    ASSERT_TRUE(tag_and_do(local_, 1, {}));
    ASSERT_TRUE(both_idle(15));

    ASSERT_TRUE(local_.choose_item(16));
    ASSERT_TRUE(drive_c(local_));
    ASSERT_TRUE(choose_directory(local_, "DOS"));
    ASSERT_TRUE(tag_and_do(local_, 1, {}));
    ASSERT_TRUE(tree_shown(local_));
    ASSERT_TRUE(remote_.at_main_menu()) << "the batch is closed";
    local_.key(Key::kEsc);
    ASSERT_TRUE(both_idle(16));
    EXPECT_TRUE(local_.drive.exists("DOS/A.TXT"));
    EXPECT_TRUE(remote_.drive.exists("DOS/A.TXT"));
}

// ---- Locate ----------------------------------------------------------------

class LocateOnEither : public Maintenance, public ::testing::WithParamInterface<EraseSide> {
protected:
    e2e::Machine& target() { return GetParam().remote ? remote_ : local_; }
    void start_locate(const std::string& name) {
        ASSERT_TRUE(local_.choose_item(GetParam().item + 2));
        ASSERT_TRUE(name_entry(local_, 12, 32, "Locate File Name", name));
        ASSERT_TRUE(drive_c(local_));
    }
};

// Every directory of the drive is searched, in tree order.
TEST_P(LocateOnEither, WildcardOverSeveralDirectories) {
    target().drive.file("A.BAT").file("X.TXT").file("DOS/SUB/C.BAT").file("DOS/B.BAT");
    ASSERT_TRUE(start());
    start_locate("*.bat");
    ASSERT_TRUE(local_.wait_for_text(24, 25, "Press <ANY KEY> for Main Menu")) << dumps();
    EXPECT_EQ(local_.text(0, 25, 22), "Searching for:   *.BAT");
    EXPECT_EQ(local_.text(2, 5, 11), "C:/   A.BAT");
    EXPECT_EQ(local_.text(3, 5, 15), "C:/DOS/   B.BAT");
    EXPECT_EQ(local_.text(4, 5, 19), "C:/DOS/SUB/   C.BAT");
    EXPECT_EQ(trimmed(local_.row_text(5)), "");
    local_.type("x");
    ASSERT_TRUE(both_idle(GetParam().item + 2));
}

// The 21st match pauses the page; Esc there ends the search (the other
// machine's batch is closed).
TEST_P(LocateOnEither, EscAtThePauseAfterTheTwentyFirstMatch) {
    for (int i = 1; i <= 30; ++i) target().drive.file("DOS/F" + std::to_string(i) + ".TXT");
    ASSERT_TRUE(start());
    start_locate("F*.TXT");
    ASSERT_TRUE(local_.wait_for_text(24, 26, "Press <ANY KEY> to Continue")) << dumps();
    EXPECT_EQ(local_.text(22, 5, 10), "C:/DOS/   ");
    EXPECT_EQ(trimmed(local_.row_text(23)), "");
    local_.key(Key::kEsc);
    ASSERT_TRUE(both_idle(GetParam().item + 2));
}

TEST_P(LocateOnEither, NameFoundNowhere) {
    target().drive.file("DOS/A.TXT");
    ASSERT_TRUE(start());
    start_locate("NONE.TXT");
    ASSERT_TRUE(local_.wait_for_text(24, 25, "Press <ANY KEY> for Main Menu")) << dumps();
    EXPECT_TRUE(local_.wait_for_text(12, 28, "Can't Find - File Name:")) << dumps();
    EXPECT_TRUE(local_.wait_for_text(14, 36, "NONE.TXT")) << dumps();
    local_.type("x");
    ASSERT_TRUE(both_idle(GetParam().item + 2));
}

// Locate is two items after Erase on either side.
INSTANTIATE_TEST_SUITE_P(Sides, LocateOnEither,
                         ::testing::Values(EraseSide{"local", 15, false}, EraseSide{"remote", 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Quit --------------------------------------------------------------------

// Quit - Remote ends the other program; this one goes on and then ends
// through Quit - Local.
TEST_F(Maintenance, QuitTheRemoteThenTheLocal) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(local_.choose_item(21));
    ASSERT_TRUE(local_.wait_for_text(13, 27, "Exit Remote Program   (Y/N)")) << dumps();
    local_.type("y");
    ASSERT_TRUE(remote_.term.wait_for_exit()) << dumps();
    EXPECT_EQ(remote_.term.exit_status(), 0);
    ASSERT_TRUE(local_.at_main_menu(21));

    ASSERT_TRUE(local_.choose_item(20));
    ASSERT_TRUE(local_.wait_for_text(13, 31, "Exit to DOS   (Y/N)")) << dumps();
    local_.type("y");
    ASSERT_TRUE(local_.term.wait_for_exit()) << dumps();
    EXPECT_EQ(local_.term.exit_status(), 0);
}

}  // namespace
