// A zanthir on a terminal, listening on a loopback port, and the other
// machine played by the test over the connection, writing every request,
// line and listing line whole in one write, as USB adapters, networks and
// busy hosts hand bytes over. The serving zanthir answers whole requests
// and requests behind bursts of junk; the requesting zanthir, driven by
// keys, shows the trees and lists of a peer that writes each listing line
// whole after each NAK. The checks are on the bytes and screens; the time
// limits are generous.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/two_machines.h"
#include "e2e/whole_writes_peer.h"
#include "support/loopback_port.h"

namespace {

using test::Key;

constexpr char kAck = 0x06;

std::string hex(const std::string& bytes) {
    std::string out;
    char h[4];
    for (unsigned char b : bytes) {
        std::snprintf(h, sizeof h, "%02X ", b);
        out += h;
    }
    return out;
}

class WholeWrites : public ::testing::Test {
protected:
    void start() {
        const uint16_t port = test::free_loopback_port();
        test::TerminalOptions options;
        options.args = {"--com1",  "listen:127.0.0.1:" + std::to_string(port), "--drive", "C=" + zanthir_.drive.path(),
                        "--printer", zanthir_.printer_path()};
        ASSERT_EQ(zanthir_.term.start(ZANTHIR_BIN, options), 0) << zanthir_.term.error();
        ASSERT_TRUE(zanthir_.at_main_menu(1));
        ASSERT_TRUE(peer_.open(port)) << "no connection to the listening zanthir";
    }

    e2e::Machine zanthir_{"zanthir"};
    e2e::Connection peer_;
};

// ---- The serving zanthir ---------------------------------------------------

// One write and the answer it must get ("" for none: the next write follows
// 2 ms later, so that junk comes in bursts). Each answer must be complete
// within 5 s of its write: generous for bytes acted on as they come, short
// of what the larger cases need from a machine that takes a few bytes a
// clock tick.
struct Step {
    std::string write;
    std::string answer;
};

struct ServedCase {
    const char* name;
    std::vector<Step> steps;
    std::string erased;  // a file of the drive the steps erase
    std::string made;    // a directory the steps make
};

void PrintTo(const ServedCase& c, std::ostream* out) { *out << c.name; }

class ServedWhole : public WholeWrites, public ::testing::WithParamInterface<ServedCase> {};

TEST_P(ServedWhole, AnswersEveryRequest) {
    const ServedCase& c = GetParam();
    if (!c.erased.empty()) zanthir_.drive.file(c.erased, "gone");
    ASSERT_NO_FATAL_FAILURE(start());
    for (const Step& step : c.steps) {
        ASSERT_TRUE(peer_.write(step.write));
        if (step.answer.empty()) {
            usleep(2000);
            continue;
        }
        EXPECT_EQ(hex(peer_.read_bytes(step.answer.size(), 5000)), hex(step.answer)) << zanthir_.dump();
    }
    EXPECT_EQ(hex(peer_.read_bytes(1, 500)), "") << "nothing more";
    if (!c.erased.empty()) {
        EXPECT_FALSE(zanthir_.drive.exists(c.erased));
    }
    if (!c.made.empty()) {
        EXPECT_TRUE(zanthir_.drive.exists(c.made));
    }
    EXPECT_TRUE(zanthir_.at_main_menu(1));
}

// C:/ and eight directories of eight letters, then A.TX: 79 bytes.
const std::string kLongPath = "ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/A.TX";

std::string repeated(const std::string& one, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += one;
    return all;
}

// Bytes of every value but "?", so never a request, with ESC every eighth
// byte, as in a terminal's escape sequences: ESC and the byte after it are
// junk too.
std::string junk(size_t size, size_t seed) {
    std::string bytes;
    for (size_t i = seed; i < seed + size; ++i) {
        const char b = static_cast<char>(i * 37 % 251);
        bytes += i % 8 == 0 ? '\x1b' : b == '?' ? ' ' : b;
    }
    return bytes;
}

// Bursts of 20 to 200 bytes, 4,000 bytes in all.
std::vector<Step> junk_bursts() {
    std::vector<Step> steps;
    size_t total = 0;
    for (int burst = 0; total < 4000; ++burst) {
        const size_t size = 20 + static_cast<size_t>(burst * 67 % 181);
        steps.push_back({junk(size, total), ""});
        total += size;
    }
    return steps;
}

std::vector<Step> then(std::vector<Step> steps, const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ServedWhole,
    ::testing::Values(
        ServedCase{"erase_79_byte_path", {{"\x1b?fC:/" + kLongPath + "\r\n", std::string(3, kAck)}}, kLongPath, ""},
        ServedCase{"ten_erasures_in_one_write",
                   {{repeated("\x1b?fC:/" + kLongPath + "\r\n", 10), std::string(30, kAck)}}, kLongPath, ""},
        ServedCase{"make_dir", {{"\x1b?NC:/NEWDIR\r\n", std::string(3, kAck)}}, "", "NEWDIR"},
        ServedCase{"three_hundred_batch_begins_and_an_end",
                   {{repeated("\x1b?A", 300) + "\x1b?B", std::string(301, kAck)}}, "", ""},
        // The drive letter answers ESC ? b; ESC then ends the request.
        ServedCase{"junk_in_bursts_then_a_request", then(junk_bursts(), {{"\x1b?b", "C"}, {"\x1b", ""}}), "", ""},
        ServedCase{"junk_and_a_request_in_one_write", {{junk(3000, 0) + "\x1b?b", "C"}, {"\x1b", ""}}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The requesting zanthir ------------------------------------------------

// The root and 30 directories DIR01 to DIR30 below it; twelve text files
// and B.BAT in DIR30, A.BAT in DIR07.
e2e::PeerDrive thirty_directories() {
    e2e::PeerDrive d;
    d.tree.push_back({"C:/", "ROOT", 0, "ROOT"});
    char name[16];
    for (int i = 1; i <= 30; ++i) {
        std::snprintf(name, sizeof name, "DIR%02d", i);
        d.tree.push_back({std::string("C:/") + name, name, 1, std::string(i < 30 ? " \xC3" : " \xC0") + "\xC4\xC4\xC4" + name});
    }
    const int date = (21 << 9) | (1 << 5) | 1;  // 1-01-2001
    for (int i = 1; i <= 12; ++i) {
        std::snprintf(name, sizeof name, "F%02d.TXT", i);
        d.files["C:/DIR30"].push_back({name, 0, date, i * 100L, 0x20});
    }
    d.files["C:/DIR30"].push_back({"B.BAT", 0, date, 7, 0x20});
    d.files["C:/DIR07"].push_back({"A.BAT", 0, date, 5, 0x20});
    return d;
}

class RequestedWhole : public WholeWrites {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start());
        server_.start();
    }

    ::testing::AssertionResult enter_at_drive_prompt() {
        if (!zanthir_.wait_for_text(13, 31, "Enter Drive ID - [C]")) return failure("no drive prompt");
        zanthir_.key(Key::kEnter);
        return ::testing::AssertionSuccess();
    }

    // The first page of the tree, ROOT to DIR19, drawn to its end.
    ::testing::AssertionResult first_tree_page() {
        if (!zanthir_.wait_until([&] { return zanthir_.term.cp437_text(21, 0, 10) == " \xC3\xC4\xC4\xC4" "DIR19"; })) {
            return failure("no tree");
        }
        EXPECT_EQ(zanthir_.text(2, 0, 5), "ROOT ");
        for (int row = 3; row <= 21; ++row) {
            char name[16];
            std::snprintf(name, sizeof name, "DIR%02d", row - 2);
            EXPECT_EQ(zanthir_.term.cp437_text(row, 0, 11), std::string(" \xC3\xC4\xC4\xC4") + name + " ") << row;
        }
        return ::testing::AssertionSuccess();
    }

    // The next page, its last entry, then Enter on DIR30 once the bar is
    // there.
    ::testing::AssertionResult choose_last_directory() {
        zanthir_.key(Key::kPgDn);
        zanthir_.key(Key::kEnd);
        int row = 0;
        const bool shown = zanthir_.wait_until([&] {
            for (row = 2; row <= 21; ++row) {
                if (zanthir_.term.cp437_text(row, 0, 10) == " \xC0\xC4\xC4\xC4" "DIR30") return zanthir_.bar_at(row, 5);
            }
            return false;
        });
        if (!shown) return failure("no bar on DIR30");
        zanthir_.key(Key::kEnter);
        return ::testing::AssertionSuccess();
    }

    // DIR30's entries: F01.TXT to F12.TXT with their sizes, then B.BAT.
    ::testing::AssertionResult dir30_listed() {
        if (!zanthir_.wait_until([&] { return zanthir_.text(16, 16, 5) == "B.BAT"; })) return failure("no list of DIR30");
        for (int i = 1; i <= 12; ++i) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "F%02d.TXT         %6d", i, i * 100);
            EXPECT_EQ(zanthir_.text(3 + i, 16, 22), entry);
        }
        return ::testing::AssertionSuccess();
    }

    // Until the peer has been asked count requests.
    std::vector<std::string> requests(size_t count) {
        zanthir_.wait_until([&] { return server_.requests().size() >= count; });
        EXPECT_EQ(server_.faults(), 0);
        return server_.requests();
    }

    ::testing::AssertionResult failure(const std::string& what) {
        return ::testing::AssertionFailure() << what << "\n" << zanthir_.dump();
    }

    e2e::ServingPeer server_{peer_, thirty_directories()};
};

TEST_F(RequestedWhole, DirectoryRemoteShowsTheTreeAndTheFileList) {
    ASSERT_TRUE(zanthir_.choose_item(10));
    ASSERT_TRUE(enter_at_drive_prompt());
    ASSERT_TRUE(first_tree_page());
    ASSERT_TRUE(choose_last_directory());
    ASSERT_TRUE(dir30_listed());
    // The probe first, which this peer of the design ignores.
    EXPECT_EQ(requests(3), (std::vector<std::string>{"Z", "b", "O C:/DIR30 C:/DIR30/*.*"}));
    zanthir_.key(Key::kEsc);
    EXPECT_TRUE(zanthir_.at_main_menu(10));
}

TEST_F(RequestedWhole, LocateRemoteSearchesEveryDirectory) {
    ASSERT_TRUE(zanthir_.choose_item(18));
    ASSERT_TRUE(zanthir_.wait_for_text(12, 32, "Locate File Name")) << zanthir_.dump();
    zanthir_.type("*.bat");
    zanthir_.key(Key::kEnter);
    ASSERT_TRUE(enter_at_drive_prompt());
    ASSERT_TRUE(zanthir_.wait_for_text(24, 25, "Press <ANY KEY> for Main Menu")) << zanthir_.dump();
    EXPECT_EQ(zanthir_.text(2, 5, 17), "C:/DIR07/   A.BAT");
    EXPECT_EQ(zanthir_.text(3, 5, 17), "C:/DIR30/   B.BAT");
    std::vector<std::string> expected = {"Z", "b", "A", "Q C: C:/*.BAT"};
    for (int i = 1; i <= 30; ++i) {
        char dir[16];
        std::snprintf(dir, sizeof dir, "C:/DIR%02d", i);
        expected.push_back(std::string("Q ") + dir + " " + dir + "/*.BAT");
    }
    expected.push_back("B");
    EXPECT_EQ(requests(expected.size()), expected);
    zanthir_.type("x");
    EXPECT_TRUE(zanthir_.at_main_menu(18));
}

TEST_F(RequestedWhole, EraseRemoteErasesTheTaggedFiles) {
    ASSERT_TRUE(zanthir_.choose_item(16));
    ASSERT_TRUE(enter_at_drive_prompt());
    ASSERT_TRUE(first_tree_page());
    ASSERT_TRUE(choose_last_directory());
    ASSERT_TRUE(dir30_listed());
    for (int row = 4; row <= 16; ++row) {
        const std::string name = zanthir_.text(row, 16, 7);
        zanthir_.key(name == "F01.TXT" || name == "F03.TXT" ? Key::kEnter : Key::kDown);
    }
    zanthir_.type("d");
    EXPECT_EQ(requests(7), (std::vector<std::string>{"Z", "b", "P C:/DIR30 C:/DIR30/*.*", "A", "f C:/DIR30/F01.TXT",
                                                     "f C:/DIR30/F03.TXT", "B"}));
    ASSERT_TRUE(first_tree_page()) << "back at the tree";
    zanthir_.key(Key::kEsc);
    EXPECT_TRUE(zanthir_.at_main_menu(16));
}

}  // namespace
