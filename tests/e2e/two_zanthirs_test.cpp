// Two zanthir programs on the cable find each other: the requester's probe
// goes out before the first tree request or batch begin, the other answers
// it ahead of that request's answer, and copies and prints then use the
// checked requests. --plain on either side keeps the design's wire. An
// answer that comes late (the other operator was in a menu) never upsets
// the commands after it. Each machine's wire trace tells what crossed.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "copy_print_steps.h"
#include "support/byte_pattern.h"
#include "support/host_files.h"
#include "support/loopback_port.h"
#include "support/traced_bytes.h"

namespace {

using copyprint::Titles;
using e2e::Machine;

const std::string kProbe = "1B3F5A";        // ESC ? Z
const std::string kProbeAnswer = "165A31";  // SYN Z 1
const std::string kTreeRequest = "1B3F62";  // ESC ? b
const std::string kBatchBegin = "1B3F41";   // ESC ? A
// Copy Local to Remote of small files goes as a train of them; the plain
// request is one put a file.
const std::string kPutFilesChecked = "1B3F6B";  // ESC ? k
const std::string kPutFile = "1B3F67";          // ESC ? g

const Titles kPrintLocal{" Print File - Local Drive ", " P R I N T  F I L E  -  Local Directory Tree ",
                         " P R I N T  F I L E  -  Local File Directory "};
const Titles kPrintRemote{" Print File - Remote Drive ", " P R I N T  F I L E  -  Remote Directory Tree ",
                          " P R I N T  F I L E  -  Remote File Directory "};

const std::string kText = "two zanthirs on one line\r\n";

class TwoZanthirs : public e2e::TwoMachineSession {
protected:
    ::testing::AssertionResult start_traced(std::vector<std::string> local_options = {},
                                            std::vector<std::string> remote_options = {}) {
        local_options.insert(local_options.end(), {"--trace", local_trace()});
        remote_options.insert(remote_options.end(), {"--trace", remote_trace()});
        return start(local_options, remote_options);
    }
    std::string local_trace() const { return local_.scratch.host_path("wire.trace"); }
    std::string remote_trace() const { return remote_.scratch.host_path("wire.trace"); }

    // Both programs ended, so that their traces are whole.
    void end_both() {
        EXPECT_TRUE(remote_.quit());
        EXPECT_TRUE(local_.quit());
    }
};

// What to do and what the requester's checked letter is; which side, if
// any, is --plain.
struct LinkCase {
    const char* name;
    int item;              // a copy or print command of the main menu
    const char* checked;   // the checked request's bytes (hex)
    const char* plain;     // the plain request's bytes (hex)
    bool local_plain;
    bool remote_plain;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class TwoZanthirsTransfer : public TwoZanthirs, public ::testing::WithParamInterface<LinkCase> {
protected:
    // One file, A.TXT, copied or printed from SRC to DST or the printer.
    ::testing::AssertionResult run_command(const LinkCase& c) {
        const bool copy = c.item <= 4;
        const bool source_remote = c.item == 3 || c.item == 7;
        const Titles& from = copy ? (source_remote ? copyprint::kSourceRemote : copyprint::kSourceLocal)
                                  : (source_remote ? kPrintRemote : kPrintLocal);
        if (!local_.choose_item(c.item)) return ::testing::AssertionFailure() << "no item";
        if (auto r = copyprint::drive_c(local_, from.drive); !r) return r;
        if (auto r = copyprint::choose_directory(local_, from.tree, "SRC"); !r) return r;
        if (auto r = copyprint::tag_and_do(local_, from.list, "B.TXT", {"A.TXT"}); !r) return r;
        if (copy) {
            const Titles& to = source_remote ? copyprint::kTargetLocal : copyprint::kTargetRemote;
            if (auto r = copyprint::drive_c(local_, to.drive); !r) return r;
            if (auto r = copyprint::choose_directory(local_, to.tree, "DST"); !r) return r;
        } else {
            if (!local_.wait_for_text(12, 30, "- Make Printer Ready -")) return copyprint::failure(local_, "no printer question");
            local_.type(" ");
        }
        if (auto r = local_.at_main_menu(c.item, std::chrono::seconds(30)); !r) return r;
        return remote_.at_main_menu(1);
    }
};

TEST_P(TwoZanthirsTransfer, CheckedRequestsOnlyBetweenTwoThatKnowEachOther) {
    const LinkCase& c = GetParam();
    const bool source_remote = c.item == 3 || c.item == 7;
    Machine& source = source_remote ? remote_ : local_;
    Machine& target = source_remote ? local_ : remote_;
    source.drive.file("SRC/A.TXT", kText).file("SRC/B.TXT", "not tagged");
    target.drive.dir("DST");
    std::vector<std::string> local_options, remote_options;
    if (c.local_plain) local_options.push_back("--plain");
    if (c.remote_plain) remote_options.push_back("--plain");
    ASSERT_TRUE(start_traced(local_options, remote_options));
    ASSERT_TRUE(run_command(c)) << dumps();
    if (c.item <= 4) {
        EXPECT_EQ(target.drive.contents("DST/A.TXT"), kText);
    } else {
        EXPECT_TRUE(target.wait_until([&] { return target.printed().size() >= kText.size() + 1; }));
        EXPECT_EQ(target.printed(), kText + "\x0c");
    }
    end_both();

    const std::string sent = test::traced_hex(local_trace(), true);
    const std::string received = test::traced_hex(local_trace(), false);
    const bool zanthirs = !c.local_plain && !c.remote_plain;
    // The probe goes out unless this side is --plain, directly before the
    // first tree request or batch begin; it is answered unless the other is.
    const size_t probe = test::find_hex(sent, kProbe);
    EXPECT_EQ(probe != std::string::npos, !c.local_plain) << sent;
    if (probe != std::string::npos) {
        const size_t next = probe + kProbe.size();
        EXPECT_TRUE(sent.compare(next, 6, kTreeRequest) == 0 || sent.compare(next, 6, kBatchBegin) == 0) << sent;
        EXPECT_EQ(test::find_hex(sent, kProbe, next), std::string::npos) << "probed once: " << sent;
    }
    EXPECT_EQ(test::holds_hex(received, kProbeAnswer), zanthirs) << received;
    EXPECT_EQ(test::holds_hex(sent, c.checked), zanthirs) << sent;
    EXPECT_EQ(test::holds_hex(sent, c.plain), !zanthirs) << sent;
    // A --plain machine answers nothing it was not asked by the design.
    if (c.remote_plain) {
        EXPECT_FALSE(test::holds_hex(test::traced_hex(remote_trace(), true), kProbeAnswer));
    }
}

INSTANTIATE_TEST_SUITE_P(
    E2e, TwoZanthirsTransfer,
    ::testing::Values(LinkCase{"copy_local_to_remote", 1, "1B3F6B", "1B3F67", false, false},
                      LinkCase{"copy_remote_to_local", 3, "1B3F6C", "1B3F47", false, false},
                      LinkCase{"print_local_to_remote", 5, "1B3F6A", "1B3F63", false, false},
                      LinkCase{"print_remote_to_local", 7, "1B3F69", "1B3F61", false, false},
                      LinkCase{"copy_local_plain", 1, "1B3F6B", "1B3F67", true, false},
                      LinkCase{"copy_remote_plain", 1, "1B3F6B", "1B3F67", false, true},
                      LinkCase{"print_remote_plain", 7, "1B3F69", "1B3F61", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The other operator is in the Options menu while this one asks for its
// tree: "Remote Not Connected" after 3 seconds. Once the other machine is
// back at its main menu it answers the probe and the tree request, late;
// the next command finds the other machine as if nothing had happened,
// and the copy after it is checked.
TEST_F(TwoZanthirs, LateAnswersUpsetNoLaterCommand) {
    local_.drive.file("SRC/A.TXT", kText).file("SRC/B.TXT", "not tagged");
    remote_.drive.dir("DST");
    ASSERT_TRUE(start_traced());
    ASSERT_TRUE(remote_.choose_item(19));
    ASSERT_TRUE(remote_.wait_for_text(18, 28, "9)  -  Save Options")) << remote_.dump();

    ASSERT_TRUE(local_.choose_item(10));
    ASSERT_TRUE(local_.wait_for_text(12, 30, "Remote Not Connected", std::chrono::seconds(10))) << local_.dump();
    local_.type(" ");
    ASSERT_TRUE(local_.at_main_menu(10));

    remote_.key(test::Key::kEsc);  // back to the main menu: the late answers go out
    ASSERT_TRUE(remote_.wait_for_text_anywhere("Processing Remote Request")) << remote_.dump();

    ASSERT_TRUE(local_.choose_item(10));
    ASSERT_TRUE(copyprint::drive_c(local_, " DIR - Remote Drive ")) << dumps();
    ASSERT_TRUE(local_.wait_for_text(2, 0, "ROOT")) << local_.dump();  // its tree
    local_.key(test::Key::kEsc);
    ASSERT_TRUE(local_.at_main_menu(10)) << local_.dump();
    ASSERT_TRUE(remote_.at_main_menu(19)) << remote_.dump();

    ASSERT_TRUE(local_.choose_item(1));
    ASSERT_TRUE(copyprint::drive_c(local_, copyprint::kSourceLocal.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, copyprint::kSourceLocal.tree, "SRC"));
    ASSERT_TRUE(copyprint::tag_and_do(local_, copyprint::kSourceLocal.list, "B.TXT", {"A.TXT"}));
    ASSERT_TRUE(copyprint::drive_c(local_, copyprint::kTargetRemote.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, copyprint::kTargetRemote.tree, "DST"));
    ASSERT_TRUE(local_.at_main_menu(1, std::chrono::seconds(30))) << dumps();
    ASSERT_TRUE(remote_.at_main_menu(19)) << remote_.dump();
    EXPECT_EQ(remote_.drive.contents("DST/A.TXT"), kText);
    end_both();

    const std::string sent = test::traced_hex(local_trace(), true);
    EXPECT_TRUE(test::holds_hex(sent, kPutFilesChecked)) << "the copy is checked: " << sent;
    EXPECT_FALSE(test::holds_hex(sent, kPutFile)) << sent;
}

// Several tagged small files go as one train either way: the transfer
// window shows each file in turn, with its own size, and the command ends
// at the main menu with every file there. Each file is longer than a frame,
// so that each is shown for a while (at 115,200 bit/s).
struct TrainCase {
    const char* name;
    int item;
    bool source_remote;
    const char* request;  // hex
    const char* plain;
};

void PrintTo(const TrainCase& c, std::ostream* os) { *os << c.name; }

class TwoZanthirsTrain : public TwoZanthirs, public ::testing::WithParamInterface<TrainCase> {};

TEST_P(TwoZanthirsTrain, SeveralTaggedSmallFilesShowEachFile) {
    const TrainCase& c = GetParam();
    constexpr int kDivisor115200 = 1;
    constexpr int kNoSync = 1;
    for (Machine* m : {&local_, &remote_}) m->drive.file("ZANTHIR.DAT", test::settings_file(kDivisor115200, kNoSync));
    Machine& source = c.source_remote ? remote_ : local_;
    Machine& target = c.source_remote ? local_ : remote_;
    const std::vector<std::string> names = {"A1.BIN", "A2.BIN", "A3.BIN", "A4.BIN"};
    for (size_t i = 0; i < names.size(); ++i) {
        source.drive.file("SRC/" + names[i], test::byte_pattern(20000 + 1000 * i, static_cast<uint32_t>(i)));
    }
    source.drive.file("SRC/B.TXT", "not tagged");
    target.drive.dir("DST");
    const Titles& from = c.source_remote ? copyprint::kSourceRemote : copyprint::kSourceLocal;
    const Titles& to = c.source_remote ? copyprint::kTargetLocal : copyprint::kTargetRemote;
    ASSERT_TRUE(start_traced());
    ASSERT_TRUE(local_.choose_item(c.item));
    ASSERT_TRUE(copyprint::drive_c(local_, from.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, from.tree, "SRC"));
    ASSERT_TRUE(copyprint::tag_and_do(local_, from.list, "B.TXT", std::set<std::string>(names.begin(), names.end())));
    ASSERT_TRUE(copyprint::drive_c(local_, to.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, to.tree, "DST"));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(local_.wait_until(
            [&] {
                return copyprint::trimmed(local_.text(9, 43, 12)) == names[i] &&
                       copyprint::trimmed(local_.text(11, 43, 12)) == std::to_string(20000 + 1000 * i);
            },
            std::chrono::seconds(20)))
            << names[i] << "\n" << local_.dump();
    }
    ASSERT_TRUE(local_.at_main_menu(c.item, std::chrono::seconds(30))) << dumps();
    ASSERT_TRUE(remote_.at_main_menu(1)) << remote_.dump();
    for (const std::string& name : names) {
        EXPECT_TRUE(target.drive.contents("DST/" + name) == source.drive.contents("SRC/" + name)) << name;
    }
    EXPECT_FALSE(target.drive.exists("DST/B.TXT"));
    end_both();
    const std::string sent = test::traced_hex(local_trace(), true);
    EXPECT_TRUE(test::holds_hex(sent, c.request)) << sent;
    EXPECT_FALSE(test::holds_hex(sent, c.plain)) << sent;
}

INSTANTIATE_TEST_SUITE_P(E2e, TwoZanthirsTrain,
                         ::testing::Values(TrainCase{"local_to_remote", 1, false, "1B3F6B", "1B3F67"},
                                           TrainCase{"remote_to_local", 3, true, "1B3F6C", "1B3F47"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Over TCP: the listening machine is killed (no goodbye on the line) and a
// --plain program takes its place. The caller's line drops and connects
// again, which forgets what was known: the next copy probes anew and goes
// as the plain request, with no checked request sent to the new program.
class ZanthirsOverTcp : public ::testing::Test {
protected:
    static ::testing::AssertionResult launch(Machine& m, const std::string& port, const std::vector<std::string>& extra) {
        test::TerminalOptions options;
        options.args = {"--com1", port, "--drive", "C=" + m.drive.path(), "--printer", m.printer_path()};
        options.args.insert(options.args.end(), extra.begin(), extra.end());
        if (m.term.start(ZANTHIR_BIN, options) != 0) return ::testing::AssertionFailure() << m.name << ": " << m.term.error();
        return m.at_main_menu(1);
    }

    // Copy Local to Remote of SRC/name into DST, from the caller.
    ::testing::AssertionResult copy(const std::string& name, int item_at_start) {
        if (!caller_.at_main_menu(item_at_start)) return ::testing::AssertionFailure() << caller_.dump();
        if (!caller_.choose_item(1)) return ::testing::AssertionFailure() << caller_.dump();
        if (auto r = copyprint::drive_c(caller_, copyprint::kSourceLocal.drive); !r) return r;
        if (auto r = copyprint::choose_directory(caller_, copyprint::kSourceLocal.tree, "SRC"); !r) return r;
        if (auto r = copyprint::tag_and_do(caller_, copyprint::kSourceLocal.list, "B.TXT", {name}); !r) return r;
        if (auto r = copyprint::drive_c(caller_, copyprint::kTargetRemote.drive); !r) return r;
        if (auto r = copyprint::choose_directory(caller_, copyprint::kTargetRemote.tree, "DST"); !r) return r;
        return caller_.at_main_menu(1, std::chrono::seconds(30));
    }

    Machine caller_{"caller"};
    Machine listener_{"listener"};
    Machine replacement_{"replacement"};
};

TEST_F(ZanthirsOverTcp, ReconnectedLineIsAnotherPeer) {
    const std::string port = std::to_string(test::free_loopback_port());
    const std::string trace = caller_.scratch.host_path("wire.trace");
    caller_.drive.file("SRC/A.TXT", kText).file("SRC/B.TXT", "not tagged");
    listener_.drive.dir("DST");
    replacement_.drive.dir("DST");
    ASSERT_TRUE(launch(listener_, "listen:" + port, {}));
    ASSERT_TRUE(launch(caller_, "tcp:127.0.0.1:" + port, {"--trace", trace}));
    ASSERT_TRUE(copy("A.TXT", 1));
    EXPECT_EQ(listener_.drive.contents("DST/A.TXT"), kText);

    listener_.term.send_signal(SIGKILL);
    ASSERT_TRUE(listener_.term.wait_for_exit());
    ASSERT_TRUE(launch(replacement_, "listen:" + port, {"--plain"}));
    // The caller's trace tells of the connection lost and made again.
    ASSERT_TRUE(caller_.wait_until(
        [&] {
            const std::string text = test::read_host_file(trace);
            const size_t first = text.find("COM1 connected to");
            return first != std::string::npos && text.find("COM1 connected to", first + 1) != std::string::npos;
        },
        std::chrono::seconds(15)))
        << test::read_host_file(trace);
    ASSERT_TRUE(copy("A.TXT", 1)) << caller_.dump() << replacement_.dump();
    EXPECT_EQ(replacement_.drive.contents("DST/A.TXT"), kText);
    ASSERT_TRUE(replacement_.quit());
    ASSERT_TRUE(caller_.quit());

    const std::string text = test::read_host_file(trace);
    const size_t again = text.find("COM1 connected to", text.find("COM1 connected to") + 1);
    const std::string before_path = caller_.scratch.host_path("before.trace");
    const std::string after_path = caller_.scratch.host_path("after.trace");
    std::ofstream(before_path) << text.substr(0, again);
    std::ofstream(after_path) << text.substr(again);
    const std::string before = test::traced_hex(before_path, true);
    const std::string after = test::traced_hex(after_path, true);
    EXPECT_TRUE(test::holds_hex(before, kPutFilesChecked)) << "checked with the first program: " << before;
    EXPECT_TRUE(test::holds_hex(after, kProbe)) << "probed anew: " << after;
    EXPECT_TRUE(test::holds_hex(after, "1B3F67")) << after;
    EXPECT_FALSE(test::holds_hex(after, "1B3F68")) << "no checked request to the new program: " << after;
    EXPECT_FALSE(test::holds_hex(after, kPutFilesChecked)) << "no train to the new program: " << after;
}

}  // namespace
