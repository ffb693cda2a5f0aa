// The tree scan and the display lines it leads to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_screen_fixture.h"

namespace {

using filestest::FilesScreenTest;

struct Row {
    std::string path;
    std::string name;
    int level;
    std::string line;
};

std::vector<Row> table_rows() {
    std::vector<Row> rows;
    for (int i = 0; i < tree_count; ++i) {
        const TreeEntry* e = tree_table[i];
        rows.push_back({e->path, e->name, e->level, e->line});
    }
    return rows;
}

void PrintTo(const Row& r, std::ostream* out) {
    *out << "{" << r.path << ", " << r.name << ", " << r.level << ", " << ::testing::PrintToString(r.line) << "}";
}
bool operator==(const Row& a, const Row& b) {
    return a.path == b.path && a.name == b.name && a.level == b.level && a.line == b.line;
}

// Line-drawing characters of the PC's code page.
const std::string kTee = "\xC3\xC4\xC4\xC4";
const std::string kCorner = "\xC0\xC4\xC4\xC4";
const std::string kBar = "\xB3";

class TreeScan : public FilesScreenTest {};

TEST_F(TreeScan, ExampleDriveGivesItsPathsLevelsAndLines) {
    c_.dir("DOS/TEMP").dir("UTIL").file("README.TXT", "x").file("DOS/EDIT.COM", "y");
    scan_tree("C:");
    build_tree_lines();

    const std::vector<Row> expected = {
        {"C:/", "ROOT", 0, "ROOT"},
        {"C:/DOS", "DOS", 1, " " + kTee + "DOS"},
        {"C:/DOS/TEMP", "TEMP", 2, " " + kBar + "    " + kCorner + "TEMP"},
        {"C:/UTIL", "UTIL", 1, " " + kCorner + "UTIL"},
    };
    EXPECT_EQ(table_rows(), expected);
}

// Levels 1 to 12 are listed; the 13th is not searched for, so its level-12
// parent is the last entry. A sibling of the top directory keeps the bar in
// column 1 of every line below it; the name of level L starts at column 5L.
TEST_F(TreeScan, StopsTwelveLevelsBelowTheRoot) {
    std::string chain;
    for (char c = 'A'; c <= 'M'; ++c) chain += std::string(chain.empty() ? "" : "/") + c;
    c_.dir(chain).dir("Z");
    scan_tree("C:");
    build_tree_lines();

    ASSERT_EQ(tree_count, 14);  // root, A..L, Z
    const TreeEntry* deepest = tree_table[12];
    EXPECT_EQ(deepest->level, 12);
    EXPECT_STREQ(deepest->path, "C:/A/B/C/D/E/F/G/H/I/J/K/L");
    EXPECT_EQ(std::string(deepest->line), " " + kBar + "    " + std::string(50, ' ') + kCorner + "L");
    EXPECT_STREQ(tree_table[13]->path, "C:/Z");
    EXPECT_EQ(tree_table[13]->level, 1);
    for (int i = 0; i < tree_count; ++i) EXPECT_STRNE(tree_table[i]->name, "M");
}

// Hidden and system directories are listed, files of any kind are not,
// and the "." and ".." of every subdirectory never appear.
TEST_F(TreeScan, ListsEveryDirectoryAndNothingElse) {
    memory_.entry("", "PLAIN.TXT", pc::kAttrArchive)
        .entry("", "HIDDEN", pc::kAttrDirectory | pc::kAttrHidden)
        .entry("", "SECRET.SYS", pc::kAttrHidden | pc::kAttrSystem)
        .entry("", "SYSTEM", pc::kAttrDirectory | pc::kAttrSystem)
        .entry("SYSTEM", "INNER", pc::kAttrDirectory | pc::kAttrReadOnly)
        .entry("SYSTEM/INNER", "DEEP.DAT", pc::kAttrReadOnly);
    start_in_memory();
    scan_tree("C:");
    build_tree_lines();

    const std::vector<Row> expected = {
        {"C:/", "ROOT", 0, "ROOT"},
        {"C:/HIDDEN", "HIDDEN", 1, " " + kTee + "HIDDEN"},
        {"C:/SYSTEM", "SYSTEM", 1, " " + kCorner + "SYSTEM"},
        {"C:/SYSTEM/INNER", "INNER", 2, "      " + kCorner + "INNER"},
    };
    EXPECT_EQ(table_rows(), expected);
}

TEST_F(TreeScan, StopsAddingAtTheTablesThousandSlots) {
    for (int i = 0; i < 1005; ++i) {
        char name[9];
        std::snprintf(name, sizeof name, "D%04d", i);
        memory_.entry("", name, pc::kAttrDirectory);
    }
    start_in_memory();
    scan_tree("C:");

    ASSERT_EQ(tree_count, kTreeSlots);
    EXPECT_STREQ(tree_table[kTreeSlots - 1]->path, "C:/D0998");
    EXPECT_EQ(add_tree_entry(), nullptr);
}

// A directory whose path would pass 79 characters is left out with all it
// holds; its siblings that fit stay. Eight levels of eight-letter names
// make a 74-character path.
TEST_F(TreeScan, LeavesOutADirectoryWhosePathWouldNotFit) {
    std::string parent;
    for (int level = 1; level <= 8; ++level) {
        memory_.entry(parent, "ABCDEFGH", pc::kAttrDirectory);
        parent += (parent.empty() ? "" : "/") + std::string("ABCDEFGH");
    }
    memory_.entry(parent, "LONGNAME", pc::kAttrDirectory)
        .entry(parent + "/LONGNAME", "X", pc::kAttrDirectory)
        .entry(parent, "ABCD", pc::kAttrDirectory);
    start_in_memory();
    scan_tree("C:");
    build_tree_lines();

    ASSERT_EQ(tree_count, 10);  // root, eight levels, ABCD
    const std::string deepest = tree_table[8]->path;
    EXPECT_EQ(deepest.size(), 74u);
    EXPECT_EQ(std::string(tree_table[9]->path), deepest + "/ABCD");
    EXPECT_EQ(std::string(tree_table[9]->line).substr(41), kCorner + "ABCD");
}

// A new scan replaces the old tree; the reset empties the table.
TEST_F(TreeScan, ScanReplacesAndResetEmpties) {
    c_.dir("ONE").dir("TWO");
    scan_tree("C:");
    c_.dir("THREE");
    scan_tree("C:");
    EXPECT_EQ(tree_count, 4);
    reset_tree_table();
    EXPECT_EQ(tree_count, 0);
}

}  // namespace
