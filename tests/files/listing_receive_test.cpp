// The requesting side of the listings, byte for byte: one NAK before every
// line, the trailing group dropped, over-long lines and listings cut to fit
// while the stream stays in step, and a peer that falls silent.
#include <string>

#include "listing_fixture.h"

namespace listingtest {
namespace {

const std::string kDosLine = " \xC3\xC4\xC4\xC4" "DOS";
const std::string kTempLine = " \xB3    \xC0\xC4\xC4\xC4" "TEMP";

class ListingReceive : public ListingTest {
protected:
    void expect_tree_entry(int i, const std::string& path, const std::string& name, int level,
                           const std::string& display) {
        ASSERT_LT(i, tree_count);
        EXPECT_EQ(tree_table[i]->path, path);
        EXPECT_EQ(tree_table[i]->name, name);
        EXPECT_EQ(tree_table[i]->level, level);
        EXPECT_EQ(tree_table[i]->line, display);
    }
};

TEST_F(ListingReceive, TreeArrivesWithItsDisplayLinesAndReplacesTheOldOne) {
    add_tree_entry();  // an old tree, released first
    add_tree_entry();
    add_tree_entry();
    peer_sends({{"0", "C:/", "ROOT", "0", "ROOT"},
                {"1", "C:/DOS", "DOS", "1", kDosLine},
                {"2", "C:/DOS/TEMP", "TEMP", "2", kTempLine},
                trailing(3, 4)});
    EXPECT_EQ(receive_tree_listing(), 0);
    EXPECT_EQ(pc_->text_at(13, 34, 14), "Receiving Data");  // shown while the lines came in
    ASSERT_EQ(tree_count, 3);
    expect_tree_entry(0, "C:/", "ROOT", 0, "ROOT");
    expect_tree_entry(1, "C:/DOS", "DOS", 1, kDosLine);
    expect_tree_entry(2, "C:/DOS/TEMP", "TEMP", 2, kTempLine);
    expect_in_step();
}

TEST_F(ListingReceive, TreeOfOnlyTheRootIsOneEntryAndStrayBytesBeforeBelAreDropped) {
    peer_sends({{"0", "C:/", "ROOT", "0", "ROOT"}, trailing(1, 4)}, bytes("\x06\x15" "late\r\n"));
    EXPECT_EQ(receive_tree_listing(), 0);
    ASSERT_EQ(tree_count, 1);
    expect_tree_entry(0, "C:/", "ROOT", 0, "ROOT");
    expect_in_step();
}

// A group cut short by the end line is not counted, and the complete group
// before it is taken for the trailing one.
TEST_F(ListingReceive, GroupCutShortByTheEndLine) {
    peer().reply(one(0x07));
    for (const char* l : {"0", "C:/", "ROOT", "0", "ROOT", "1", "C:/DOS", "DOS", "1", " DOS", "2", "C:/X"})
        peer().expect(one(kNak)).reply(line(l));
    peer().expect(one(kNak)).reply(kEndLine);
    EXPECT_EQ(receive_tree_listing(), 0);
    ASSERT_EQ(tree_count, 1);
    expect_tree_entry(0, "C:/", "ROOT", 0, "ROOT");
    expect_in_step();
}

// The table keeps 1,000; the rest is read in step, one NAK per line, and
// dropped.
TEST_F(ListingReceive, ListingOf1001EntriesKeeps1000InStep) {
    std::vector<Group> groups;
    for (int i = 0; i <= kTreeSlots; ++i) {
        const std::string n = "D" + std::to_string(i);
        groups.push_back({std::to_string(i), "C:/" + n, n, "1", " \xC3\xC4\xC4\xC4" + n});
    }
    groups.push_back(trailing(kTreeSlots + 1, 4));
    peer_sends(groups);
    EXPECT_EQ(receive_tree_listing(), 0);
    ASSERT_EQ(tree_count, kTreeSlots);
    expect_tree_entry(kTreeSlots - 1, "C:/D999", "D999", 1, " \xC3\xC4\xC4\xC4" "D999");
    expect_in_step();
}

// Path 79, name 13 and display line 89 characters are kept; the rest of
// the line is read and dropped, and the next group arrives whole.
TEST_F(ListingReceive, OverLongLinesAreCutAndTheStreamStaysInStep) {
    const std::string path = "C:/" + std::string(97, 'P');
    const std::string name = "ABCDEFGHIJKLMNOPQRST";
    const std::string display = " \xC3\xC4\xC4\xC4" + std::string(91, 'N');
    peer_sends({{"0", "C:/", "ROOT", "0", "ROOT"},
                {"1", path, name, "1", display},
                {"2", "C:/UTIL", "UTIL", "1", " UTIL"},
                trailing(3, 4)});
    EXPECT_EQ(receive_tree_listing(), 0);
    ASSERT_EQ(tree_count, 3);
    expect_tree_entry(1, path.substr(0, 79), name.substr(0, 13), 1, display.substr(0, 89));
    expect_tree_entry(2, "C:/UTIL", "UTIL", 1, " UTIL");
    expect_in_step();
}

// Once BEL has come, 180 ticks without the next byte end the listing:
// "Remote Not Connected", -1 and no half tree left behind.
TEST_F(ListingReceive, PeerFallingSilentInsideATreeIsRemoteNotConnected) {
    peer().reply(one(0x07));
    for (const char* l : {"0", "C:/", "ROOT", "0", "ROOT", "1"}) peer().expect(one(kNak)).reply(line(l));
    peer().expect(one(kNak)).reply(bytes("C:/D"));  // and no more
    op().when(12, 30, "Remote Not Connected", {test::key(' ')});
    EXPECT_EQ(receive_tree_listing(), -1);
    EXPECT_EQ(tree_count, 0);
    expect_in_step();
}

TEST_F(ListingReceive, PeerFallingSilentInsideAFileListIsRemoteNotConnected) {
    peer().reply(one(0x07));
    for (const char* l : {"0", "C:", "A.TXT"}) peer().expect(one(kNak)).reply(line(l));
    peer().expect(one(kNak));
    op().when(12, 30, "Remote Not Connected", {test::key(' ')});
    const uint32_t before = pc::bios_ticks();
    EXPECT_EQ(await_file_listing(), -1);
    EXPECT_GE(pc::bios_ticks() - before, 180u);
    EXPECT_EQ(file_count, 0);
    expect_in_step();
}

// A hidden system file's attribute 0x06 is an attribute, not the end; the
// time of 18:30 comes back whole from its negative line; every entry comes
// untagged into a list emptied first.
TEST_F(ListingReceive, FileListWithHiddenSystemFileNegativeTimeAndLargeSize) {
    add_file_entry()->tag = 1;
    peer_sends({{"0", "C:/DOS", "IO.SYS", "-27712", "7908", "3000000", "\x06"},
                {"1", "C:/DOS", "A.TXT", "0", "0", "12", ""},
                trailing(2, 6)});
    EXPECT_EQ(await_file_listing(), 0);
    EXPECT_EQ(pc_->text_at(13, 34, 14), "Receiving Data");  // shown while the lines came in
    ASSERT_EQ(file_count, 2);
    const FileEntry& sys = *file_list[0];
    EXPECT_STREQ(sys.directory, "C:/DOS");
    EXPECT_STREQ(sys.name, "IO.SYS");
    EXPECT_EQ(sys.time, 18 << 11 | 30 << 5);
    EXPECT_EQ(sys.date, 7908);
    EXPECT_EQ(sys.size, 3000000);
    EXPECT_EQ(sys.attributes, 0x06);
    EXPECT_EQ(sys.tag, 0);
    EXPECT_EQ(file_list[1]->attributes, 0);
    EXPECT_EQ(file_list[1]->size, 12);
    EXPECT_EQ(file_list[1]->tag, 0);
    expect_in_step();
}

TEST_F(ListingReceive, EmptyFileListArrivesAsNoEntriesWithoutAWindow) {
    add_file_entry();
    peer_sends({trailing(0, 6)});
    bool window = false;
    pc_->clock().on_wait = [&] { window = window || pc_->text_at(13, 34, 14) == "Receiving Data"; };
    EXPECT_EQ(await_file_listing_quiet(), 0);
    pc_->clock().on_wait = nullptr;
    EXPECT_EQ(file_count, 0);
    EXPECT_FALSE(window);
    expect_in_step();
}

}  // namespace
}  // namespace listingtest

namespace listingtest {
namespace {

// A peer that writes each line whole, the moment it hears the NAK: the
// lines are taken as fast as they come, with no clock tick spent between
// them (the machine cannot see the receive queue, so a wait that read the
// clock first used to sleep a tick every few bytes).
TEST_F(ListingReceive, WholeLinesAreTakenWithoutWaitingForTheClock) {
    std::vector<Group> groups = {{"0", "C:/", "ROOT", "0", "ROOT"}};
    for (int i = 1; i <= 30; ++i) {
        const std::string name = "DIR" + std::to_string(i);
        groups.push_back({std::to_string(i), "C:/" + name, name, "1", " " + name});
    }
    groups.push_back(trailing(31, 4));
    peer_sends(groups);
    const int64_t start = pc_->clock().monotonic_us();
    EXPECT_EQ(receive_tree_listing(), 0);
    EXPECT_LT(pc_->clock().monotonic_us() - start, 54925);
    EXPECT_EQ(tree_count, 31);
    expect_in_step();
}

}  // namespace
}  // namespace listingtest
