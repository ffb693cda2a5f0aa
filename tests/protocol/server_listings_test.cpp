// The request server's tree and file list handlers, byte for byte: the
// drive exchange of the tree request, the listings that follow, the busy
// window, and a requester that vanishes inside a listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/file_list.h"
#include "files/selection_fixture.h"
#include "files/tree_table.h"
#include "link_fixture.h"
#include "screen/text.h"

namespace exchangetest {
namespace {

using Group = std::vector<std::string>;
using selectiontest::VerifyStore;

constexpr int kMenuPage = 1;
constexpr int kCommandPage = 2;
constexpr uint8_t kNak = 0x15;
const Bytes kEndLine = bytes("\x06\x06\x06\r\n");

class ServerListings : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        set_cursor(3, 10);
        put_string("MAIN MENU STAND-IN", 0x07);
    }
    void TearDown() override {
        release_tree();
        release_file_list();
        LinkTest::TearDown();
    }

    // The busy window is drawn on the command screen's page, which keeps it
    // after the main screen is back.
    bool busy_window_drawn() { return pc_->text_at(13, 28, 25, kCommandPage) == "Processing Remote Request"; }
    bool main_screen_intact() {
        return pc_->video().active_page() == kMenuPage && pc_->text_at(3, 10, 18) == "MAIN MENU STAND-IN";
    }
    void mount(char letter, VerifyStore* store) { drives_->dos().mount(letter - 'A', store); }

    // The listing as the program sends it, each line answered by NAK.
    void expect_listing(const std::vector<Group>& groups) {
        peer().expect(one(0x07)).reply(one(kNak));
        for (const Group& g : groups)
            for (const std::string& l : g) peer().expect(line(l)).reply(one(kNak));
        peer().expect(kEndLine);
    }
    // A list request's three lines with their ACKs, up to the listing.
    void list_request(const char* letter, const std::string& directory, const std::string& pattern) {
        peer().inject(bytes(std::string("\x1b?") + letter));
        peer().expect(one(ACK)).reply(line(directory)).expect(one(ACK)).reply(line(pattern)).expect(one(ACK));
    }
    // The groups our own scan of the same directory gives, as they travel.
    std::vector<Group> groups_of(int (*scan)(const char*, const char*), const char* directory,
                                 const char* pattern, std::vector<std::string>* names) {
        scan(directory, pattern);
        std::vector<Group> groups;
        for (int i = 0; i < file_count; ++i) {
            const FileEntry& e = *file_list[i];
            names->push_back(e.name);
            groups.push_back({std::to_string(i), e.directory, e.name, std::to_string(static_cast<int16_t>(e.time)),
                              std::to_string(static_cast<int16_t>(e.date)), std::to_string(e.size),
                              e.attributes ? std::string(1, static_cast<char>(e.attributes)) : ""});
        }
        groups.push_back({std::to_string(file_count), "", "", "", "", "", ""});
        release_file_list();
        return groups;
    }
    void with_dos_directory() {
        c_.file("DOS/A.TXT", "abc").file("DOS/B.COM", "12345").dir("DOS/SUB");
    }

};

// ---- The tree request --------------------------------------------------------

TEST_F(ServerListings, TreeEscAtTheDriveExchangeEndsIt) {
    peer().inject(bytes("\x1b?b"));
    peer().expect(one('C')).reply(one(ESC));
    serve();
    expect_in_step();
    EXPECT_TRUE(busy_window_drawn());
    EXPECT_TRUE(main_screen_intact());
}

// The drive letter is taken in either case; the requester's ACK is not
// looked at; the tree of the chosen drive follows behind the busy window.
TEST_F(ServerListings, TreeOfTheCurrentDriveAfterTheDriveExchange) {
    c_.dir("DOS");
    peer().inject(bytes("\x1b?b"));
    peer().expect(one('C')).reply(one('c')).expect(one(ACK)).reply(one('x'));
    expect_listing({{"0", "C:/", "ROOT", "0", "ROOT"},
                    {"1", "C:/DOS", "DOS", "1", " \xC0\xC4\xC4\xC4" "DOS"},
                    {"2", "", "", "", ""}});
    serve();
    expect_in_step();
    EXPECT_TRUE(busy_window_drawn());
    EXPECT_TRUE(main_screen_intact());
}

TEST_F(ServerListings, TreeOfTheCurrentDriveSkipsTheReadinessTest) {
    VerifyStore never_ready(false);
    mount('C', &never_ready);
    peer().inject(bytes("\x1b?b"));
    peer().expect(one('C')).reply(one('C')).expect(one(ACK)).reply(one(ACK));
    expect_listing({{"0", "C:/", "ROOT", "0", "ROOT"}, {"1", "", "", "", ""}});
    serve();
    expect_in_step();
    EXPECT_EQ(never_ready.verifies, 0);
}

TEST_F(ServerListings, TreeOfAnotherReadyDrive) {
    VerifyStore ready(true);
    mount('D', &ready);
    peer().inject(bytes("\x1b?b"));
    peer().expect(one('C')).reply(one('d')).expect(one(ACK)).reply(one(ACK));
    expect_listing({{"0", "D:/", "ROOT", "0", "ROOT"}, {"1", "", "", "", ""}});
    serve();
    expect_in_step();
    EXPECT_GT(ready.verifies, 0);
}

struct Refused {
    const char* name;
    uint8_t letter;
};

class TreeRefused : public ServerListings, public ::testing::WithParamInterface<Refused> {};

// NAK ends the exchange; the window closes and the next request is served.
TEST_P(TreeRefused, AnsweredNakThenIdle) {
    VerifyStore not_ready(false);
    mount('D', &not_ready);
    peer().inject(bytes("\x1b?b"));
    peer().expect(one('C')).reply(one(GetParam().letter)).expect(one(kNak));
    serve();
    EXPECT_TRUE(busy_window_drawn());
    EXPECT_TRUE(main_screen_intact());
    peer().inject(bytes("\x1b?B"));
    peer().expect(one(ACK));
    serve();
    expect_in_step();
}

INSTANTIATE_TEST_SUITE_P(Server, TreeRefused,
                         ::testing::Values(Refused{"drive_not_ready", 'D'}, Refused{"unmapped_drive", 'q'},
                                           Refused{"digit", '1'}, Refused{"control_byte", ACK}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The file list requests ----------------------------------------------

TEST_F(ServerListings, ListEntriesSendsDirectoriesAndDotEntries) {
    with_dos_directory();
    std::vector<std::string> names;
    const auto groups = groups_of(scan_all_entries, "C:/DOS", "C:/DOS/*.*", &names);
    EXPECT_EQ(names.size(), 5u);
    for (const char* n : {".", "..", "SUB", "A.TXT", "B.COM"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    list_request("O", "C:/DOS", "C:/DOS/*.*");
    expect_listing(groups);
    serve();
    expect_in_step();
    EXPECT_TRUE(busy_window_drawn());
    EXPECT_TRUE(main_screen_intact());
}

TEST_F(ServerListings, ListFilesSendsOnlyPlainFiles) {
    with_dos_directory();
    std::vector<std::string> names;
    const auto groups = groups_of(scan_plain_files, "C:/DOS", "C:/DOS/*.*", &names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.COM"}));
    list_request("P", "C:/DOS", "C:/DOS/*.*");
    expect_listing(groups);
    serve();
    expect_in_step();
    EXPECT_TRUE(busy_window_drawn());
    EXPECT_TRUE(main_screen_intact());
}

TEST_F(ServerListings, ListFilesQuietOpensNoWindow) {
    with_dos_directory();
    std::vector<std::string> names;
    const auto groups = groups_of(scan_plain_files, "C:/DOS", "C:/DOS/*.*", &names);
    EXPECT_EQ(names.size(), 2u);
    list_request("Q", "C:/DOS", "C:/DOS/*.*");
    expect_listing(groups);
    serve();
    expect_in_step();
    EXPECT_FALSE(busy_window_drawn());
    EXPECT_TRUE(main_screen_intact());
}

// Inside a batch the window is already open; the list request leaves it so.
TEST_F(ServerListings, ListFilesInsideABatchLeavesTheWindowOpen) {
    peer().inject(bytes("\x1b?A"));
    peer().expect(one(ACK));
    serve();
    list_request("P", "C:", "C:/*.*");
    expect_listing({{"0", "", "", "", "", "", ""}});
    serve();
    expect_in_step();
    EXPECT_EQ(pc_->text_at(13, 28, 25), "Processing Remote Request");
    peer().inject(bytes("\x1b?B"));
    peer().expect(one(ACK));
    serve();
    EXPECT_TRUE(main_screen_intact());
}

// A requester that vanishes inside a listing: the server gives up after 180
// ticks without an answer, closes its window and serves the next request.
TEST_F(ServerListings, RequesterVanishingInsideAListingLeavesTheServerIdle) {
    c_.file("A.TXT", "a");
    list_request("P", "C:", "C:/*.*");
    peer().expect(one(0x07)).reply(one(kNak)).expect(line("0")).reply(one(kNak)).expect(line("C:"));
    serve();
    expect_in_step();
    EXPECT_TRUE(main_screen_intact());

    peer().inject(bytes("\x1b?B"));
    peer().expect(one(ACK));
    serve();
    expect_in_step();
}

TEST_F(ServerListings, RequesterVanishingInsideATreeLeavesTheServerIdle) {
    peer().inject(bytes("\x1b?b"));
    peer().expect(one('C')).reply(one('C')).expect(one(ACK)).reply(one(ACK));
    peer().expect(one(0x07));  // and no NAK ever comes
    serve();
    expect_in_step();
    EXPECT_TRUE(main_screen_intact());

    peer().inject(bytes("\x1b?B"));
    peer().expect(one(ACK));
    serve();
    expect_in_step();
}

}  // namespace
}  // namespace exchangetest
