// The serving side of the listings, byte for byte: the tree and file list
// go out one line per NAK, with the trailing group and the end line.
#include <cstring>

#include "listing_fixture.h"

namespace listingtest {
namespace {

class ListingSend : public ListingTest {
protected:
    FileEntry& add_file(const char* directory, const char* name, uint16_t time, uint16_t date, int32_t size,
                        uint8_t attributes) {
        FileEntry* e = add_file_entry();
        std::strncpy(e->directory, directory, sizeof e->directory - 1);
        std::strncpy(e->name, name, sizeof e->name - 1);
        e->time = time;
        e->date = date;
        e->size = size;
        e->attributes = attributes;
        return *e;
    }
};

TEST_F(ListingSend, TreeOfTheRootAndOneDirectory) {
    c_.dir("DOS");
    scan_tree("C:");
    build_tree_lines();
    expect_sent({{"0", "C:/", "ROOT", "0", "ROOT"}, {"1", "C:/DOS", "DOS", "1", " \xC0\xC4\xC4\xC4" "DOS"}, trailing(2, 4)});
    EXPECT_EQ(send_tree_listing(), 0);
    expect_in_step();
}

TEST_F(ListingSend, TreeOfOnlyTheRootIsTwoGroups) {
    scan_tree("C:");
    build_tree_lines();
    expect_sent({{"0", "C:/", "ROOT", "0", "ROOT"}, trailing(1, 4)});
    EXPECT_EQ(send_tree_listing(), 0);
    expect_in_step();
}

TEST_F(ListingSend, EmptyFileListIsTheTrailingGroupAlone) {
    expect_sent({trailing(0, 6)});
    EXPECT_EQ(send_file_listing(), 0);
    expect_in_step();
}

// 18:30:00 has bit 15 set and goes out negative; the size keeps all its
// digits; the tag is not sent.
TEST_F(ListingSend, FileGroupCarriesSignedTimeDateSizeAndRawAttribute) {
    const uint16_t half_past_six_pm = 18 << 11 | 30 << 5;  // 0x93C0
    const uint16_t july_4_1995 = 15 << 9 | 7 << 5 | 4;
    add_file("C:/DOS", "IO.SYS", half_past_six_pm, july_4_1995, 3000000, 0x06).tag = 1;
    add_file("C:/DOS", "A.TXT", 0, 0, 0, 0);
    expect_sent({{"0", "C:/DOS", "IO.SYS", "-27712", "7908", "3000000", "\x06"},
                 {"1", "C:/DOS", "A.TXT", "0", "0", "0", ""},
                 trailing(2, 6)});
    EXPECT_EQ(send_file_listing(), 0);
    expect_in_step();
}

// The volume-label bit is masked off the byte sent, so CR and LF (which
// both carry it) can never end the attribute line early.
struct AttributeCase {
    uint8_t held;
    const char* sent;
};

class AttributeLine : public ListingSend, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(AttributeLine, SentAsOneByteWithoutTheVolumeBit) {
    add_file("C:", "X", 0, 0, 1, GetParam().held);
    expect_sent({{"0", "C:", "X", "0", "0", "1", GetParam().sent}, trailing(1, 6)});
    EXPECT_EQ(send_file_listing(), 0);
    expect_in_step();
}

INSTANTIATE_TEST_SUITE_P(Listing, AttributeLine,
                         ::testing::Values(AttributeCase{0x00, ""}, AttributeCase{0x21, "\x21"},
                                           AttributeCase{0x0D, "\x05"}, AttributeCase{0x0A, "\x02"},
                                           AttributeCase{0x18, "\x10"}));

// A peer of this design takes a record for every group, the trailing one
// included: a full table goes out as 999 entries and the trailing group.
TEST_F(ListingSend, FullTreeTableSendsNoMoreThan1000Groups) {
    std::vector<Group> groups;
    for (int i = 0; i < kTreeSlots; ++i) {
        TreeEntry* e = add_tree_entry();
        ASSERT_NE(e, nullptr);
        std::snprintf(e->path, sizeof e->path, "C:/D%d", i);
        std::snprintf(e->name, sizeof e->name, "D%d", i);
        e->level = 1;
        std::snprintf(e->line, sizeof e->line, " L%d", i);
        if (i < kTreeSlots - 1) groups.push_back({std::to_string(i), e->path, e->name, "1", e->line});
    }
    groups.push_back(trailing(kTreeSlots - 1, 4));
    expect_sent(groups);
    EXPECT_EQ(send_tree_listing(), 0);
    expect_in_step();
}

// A requester that stops answering: the sender gives up after 180 ticks
// without an answer and sends nothing more.
TEST_F(ListingSend, SilentRequesterEndsTheListing) {
    add_file("C:/DOS", "A.TXT", 0, 0, 5, 0x20);
    peer().expect(one(0x07)).reply(one(kNak)).expect(line("0")).reply(one(kNak)).expect(line("C:/DOS"));
    const uint32_t before = pc::bios_ticks();
    EXPECT_EQ(send_file_listing(), -1);
    EXPECT_GE(pc::bios_ticks() - before, 180u);
    expect_in_step();
}

}  // namespace
}  // namespace listingtest
