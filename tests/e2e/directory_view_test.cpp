// Directory - Local and Directory - Remote between two programs on the
// cable, driven by keys and read through the terminal emulator: the tree,
// the file list with names, sizes, dates, times and "<Dir>" entries, paging,
// back to the tree with Enter and to the main menu with Esc.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "two_machines.h"

namespace {

using e2e::Machine;
using test::Key;

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// A drive with DOS (holding TEMP and twenty files) and UTIL below its root,
// and one dated file in the root.
void fill_drive(test::DriveDir& d) {
    d.file_of_size("README.TXT", 1234).time("README.TXT", 1995, 7, 4, 13, 5, 0);
    d.dir("DOS/TEMP").dir("UTIL");
    for (int i = 1; i <= 20; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "DOS/F%02d.TXT", i);
        d.file_of_size(name, static_cast<size_t>(i) * 100).time(name, 2001, 1, 1, 0, 30, 0);
    }
}

class DirectoryView : public e2e::TwoMachineSession {
protected:
    // The drive prompt with its title and the proposed drive; Enter takes it.
    static ::testing::AssertionResult enter_at_drive_prompt(Machine& m, const std::string& title) {
        const int column = (81 - static_cast<int>(title.size())) / 2;
        if (!m.wait_until([&] {
                return m.text(11, column, static_cast<int>(title.size())) == title &&
                       m.text(13, 31, 20) == "Enter Drive ID - [C]";
            })) {
            return ::testing::AssertionFailure() << "no drive prompt\n" << m.dump();
        }
        m.key(Key::kEnter);
        return ::testing::AssertionSuccess();
    }

    // The tree screen of fill_drive's drive, drawn to its last line.
    static ::testing::AssertionResult tree_shown(Machine& m, const std::string& title) {
        const int column = (77 - static_cast<int>(title.size())) / 2 + 1;  // after a blank
        const bool shown = m.wait_until([&] {
            return m.text(0, column, static_cast<int>(title.size())) == title &&
                   m.term.cp437_text(5, 0, 9) == " \xC0\xC4\xC4\xC4UTIL";
        });
        if (!shown) return ::testing::AssertionFailure() << "no tree\n" << m.dump();
        EXPECT_EQ(m.text(2, 0, 5), "ROOT ");
        EXPECT_EQ(m.term.cp437_text(3, 0, 8), " \xC3\xC4\xC4\xC4"
                                              "DOS");
        EXPECT_EQ(m.term.cp437_text(4, 0, 14), " \xB3    \xC0\xC4\xC4\xC4TEMP");
        EXPECT_TRUE(m.bar_at(2, 0)) << "the bar starts on ROOT";
        return ::testing::AssertionSuccess();
    }

    // The root's entries: directories with "<Dir>", the file with its size,
    // date and time.
    static ::testing::AssertionResult root_list_shown(Machine& m, const std::string& title) {
        const int column = (77 - static_cast<int>(title.size())) / 2 + 1;  // after a blank
        const bool shown = m.wait_until([&] {
            return m.text(0, column, static_cast<int>(title.size())) == title && m.text(6, 16, 4) == "UTIL" &&
                   m.text(6, 58, 5) == "<Dir>";
        });
        if (!shown) return ::testing::AssertionFailure() << "no root list\n" << m.dump();
        EXPECT_EQ(m.text(4, 16, 3), "DOS");
        EXPECT_EQ(m.text(4, 58, 5), "<Dir>");
        // Name at 16, size right-aligned at 32, date at 40, time at 50.
        EXPECT_EQ(m.text(5, 16, 40), "README.TXT" + blanks(6) + "  1234" + blanks(2) + " 7-04-95" + blanks(2) + " 1:05p");
        EXPECT_EQ(m.text(5, 56, 10), blanks(10)) << "no <Dir> for a file";
        EXPECT_EQ(m.text(7, 16, 50), blanks(50)) << "nothing after the last entry";
        return ::testing::AssertionSuccess();
    }

    // DOS: ".", "..", F01.TXT to F16.TXT on the first page, F17.TXT to
    // F20.TXT and TEMP on the second.
    static ::testing::AssertionResult dos_pages(Machine& m) {
        if (!m.wait_until([&] { return m.text(21, 16, 7) == "F16.TXT"; })) {
            return ::testing::AssertionFailure() << "no first page\n" << m.dump();
        }
        EXPECT_EQ(m.text(4, 16, 1), ".");
        EXPECT_EQ(m.text(4, 58, 5), "<Dir>");
        EXPECT_EQ(m.text(5, 16, 2), "..");
        EXPECT_EQ(m.text(6, 16, 40), "F01.TXT" + blanks(9) + "   100" + blanks(2) + " 1-01-101" + blanks(1) + "12:30a");
        m.key(Key::kPgDn);
        // The screen changes top to bottom: the blank last row comes last.
        if (!m.wait_until([&] {
                return m.text(4, 16, 7) == "F17.TXT" && m.text(8, 58, 5) == "<Dir>" && m.text(21, 16, 50) == blanks(50);
            })) {
            return ::testing::AssertionFailure() << "no second page\n" << m.dump();
        }
        EXPECT_EQ(m.text(7, 16, 22), "F20.TXT" + blanks(9) + "  2000");
        EXPECT_EQ(m.text(8, 16, 4), "TEMP");
        EXPECT_EQ(m.text(9, 16, 50), blanks(50));
        m.key(Key::kPgDn);  // no third page
        m.key(Key::kPgUp);
        if (!m.wait_until([&] { return m.text(21, 16, 7) == "F16.TXT" && m.text(4, 16, 1) == "."; })) {
            return ::testing::AssertionFailure() << "no first page again\n" << m.dump();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(DirectoryView, RemoteTreeFileListsAndPagingThenEscToTheMainMenu) {
    fill_drive(remote_.drive);
    local_.drive.file("LOCAL.TXT", "mine").dir("MINE");
    ASSERT_TRUE(start());
    ASSERT_TRUE(local_.choose_item(10));
    ASSERT_TRUE(enter_at_drive_prompt(local_, " DIR - Remote Drive "));
    ASSERT_TRUE(tree_shown(local_, " D I R  -  Remote Directory Tree "));
    EXPECT_FALSE(local_.find_text("MINE"));

    local_.key(Key::kEnter);  // ROOT
    ASSERT_TRUE(root_list_shown(local_, " D I R  -  Remote File Directory "));
    EXPECT_FALSE(local_.find_text("LOCAL.TXT"));

    local_.key(Key::kEnter);  // back to the tree, which is not fetched again
    ASSERT_TRUE(tree_shown(local_, " D I R  -  Remote Directory Tree "));
    local_.key(Key::kDown);
    local_.key(Key::kEnter);  // DOS
    ASSERT_TRUE(dos_pages(local_));

    local_.key(Key::kEsc);
    ASSERT_TRUE(local_.at_main_menu(10));
    ASSERT_TRUE(remote_.at_main_menu(1)) << "the other machine is idle at its menu again";
    // It still serves: a second look at its tree.
    local_.key(Key::kEnter);
    ASSERT_TRUE(enter_at_drive_prompt(local_, " DIR - Remote Drive "));
    ASSERT_TRUE(tree_shown(local_, " D I R  -  Remote Directory Tree "));
    local_.key(Key::kEsc);
    ASSERT_TRUE(local_.at_main_menu(10));
}

TEST_F(DirectoryView, LocalTreeFileListsAndPagingThenEscToTheMainMenu) {
    fill_drive(local_.drive);
    remote_.drive.file("REMOTE.TXT", "theirs").dir("THEIRS");
    ASSERT_TRUE(start());
    ASSERT_TRUE(local_.choose_item(9));
    ASSERT_TRUE(enter_at_drive_prompt(local_, " DIR - Local Drive "));
    ASSERT_TRUE(tree_shown(local_, " D I R  -  Local Directory Tree "));

    local_.key(Key::kEnter);
    ASSERT_TRUE(root_list_shown(local_, " D I R  -  Local File Directory "));
    local_.key(Key::kEnter);
    ASSERT_TRUE(tree_shown(local_, " D I R  -  Local Directory Tree "));
    local_.key(Key::kDown);
    local_.key(Key::kEnter);
    ASSERT_TRUE(dos_pages(local_));
    local_.key(Key::kEnter);  // back to the tree; Esc there ends the command
    ASSERT_TRUE(tree_shown(local_, " D I R  -  Local Directory Tree "));
    local_.key(Key::kEsc);
    ASSERT_TRUE(local_.at_main_menu(9));
    EXPECT_FALSE(local_.find_text("REMOTE.TXT"));
}

// With the other machine gone the presence test fails after 55 ticks.
TEST_F(DirectoryView, RemoteThatHasEndedIsNotConnected) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(remote_.quit());
    ASSERT_TRUE(local_.choose_item(10));
    ASSERT_TRUE(local_.wait_for_text(12, 30, "Remote Not Connected")) << local_.dump();
    local_.type(" ");
    ASSERT_TRUE(local_.at_main_menu(10));
}

}  // namespace
