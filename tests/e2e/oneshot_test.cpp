// The one-shot commands end to end: zanthir COMMAND on no terminal against
// the other machine on the virtual cable, which is either zanthir serve or
// a full-screen zanthir at its main menu. Each command of the table runs
// against both; files on both sides, standard output and the exit status
// are checked; then the other machine absent, and usage errors.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_pattern.h"
#include "support/cable_process.h"
#include "support/drive_dir.h"
#include "support/host_files.h"
#include "support/plain_process.h"
#include "support/terminal_process.h"
#include "support/traced_bytes.h"

namespace {

using namespace std::chrono_literals;

// C.BIN: bytes that do not compress, so that its transfer between two
// programs takes the line's time and its progress can be seen.
const std::string& big_content() {
    static const std::string content = test::byte_pattern(40000, 3);
    return content;
}

enum class Other { kServe, kMenu };

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

class OneShotTest : public ::testing::TestWithParam<Other> {
protected:
    void SetUp() override {
        remote_.file("DOCS/A.TXT", "first file\n").time("DOCS/A.TXT", 2019, 3, 4, 5, 6, 8);
        remote_.file("DOCS/B.TXT", "second\n").time("DOCS/B.TXT", 2020, 1, 2, 3, 4, 6);
        remote_.file("DOCS/C.BIN", big_content());
        remote_.dir("EMPTY");
        ASSERT_EQ(cable_.start(), 0) << cable_.error_text();
        const std::vector<std::string> args = {"--com1", cable_.path_a(), "--drive", "C=" + remote_.path()};
        if (GetParam() == Other::kServe) {
            std::vector<std::string> serve = {"serve"};
            serve.insert(serve.end(), args.begin(), args.end());
            ASSERT_EQ(serve_.start(ZANTHIR_BIN, serve), 0);
            ASSERT_TRUE(serve_.wait_for_err(", serving", 10s)) << serve_.err();
        } else {
            test::TerminalOptions options;
            options.args = args;
            ASSERT_EQ(menu_.start(ZANTHIR_BIN, options), 0) << menu_.error();
            ASSERT_TRUE(menu_.wait_for_text(22, 50, "Quit Prog    - Remote")) << menu_.dump();
        }
    }
    ~OneShotTest() override { cable_.stop(); }

    Ran zanthir(const std::vector<std::string>& words) {
        std::vector<std::string> args = words;
        args.insert(args.end(), {"--com1", cable_.path_b(), "--timeout", "10"});
        test::PlainProcess p;
        Ran r;
        if (p.start(ZANTHIR_BIN, args) != 0) return r;
        // The full-screen machine's terminal is read meanwhile, or its
        // drawing would fill the terminal and hold it up.
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!p.wait_for_exit(20ms)) {
            if (std::chrono::steady_clock::now() > deadline) return r;
            if (GetParam() == Other::kMenu) menu_.pump();
        }
        r.status = p.exit_status();
        r.out = p.out();
        r.err = p.err();
        return r;
    }

    bool other_ended() {
        if (GetParam() == Other::kServe) return serve_.wait_for_exit(10s) && serve_.exit_status() == 0;
        return menu_.wait_for_exit(10s) && menu_.exit_status() == 0;
    }

    test::CableProcess cable_;
    test::DriveDir remote_;
    test::DriveDir local_;
    test::PlainProcess serve_;
    test::TerminalProcess menu_;
};

TEST_P(OneShotTest, ListsAsAlignedTextAndAsJsonLines) {
    Ran r = zanthir({"ls", "C:/DOCS"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "A.TXT                11  2019-03-04 05:06:08\n"
              "B.TXT                 7  2020-01-02 03:04:06\n"
              "C.BIN             40000  " + r.out.substr(r.out.rfind("  ") + 2));
    r = zanthir({"ls", "--json", "C:/", "*.*"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("{\"name\":\"DOCS\",\"size\":0,\"date\":"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"directory\":true}\n"), std::string::npos) << r.out;
    r = zanthir({"ls", "C:/DOCS", "*.TXT", "--json"});
    EXPECT_EQ(r.out,
              "{\"name\":\"A.TXT\",\"size\":11,\"date\":\"2019-03-04\",\"time\":\"05:06:08\",\"directory\":false}\n"
              "{\"name\":\"B.TXT\",\"size\":7,\"date\":\"2020-01-02\",\"time\":\"03:04:06\",\"directory\":false}\n");
}

TEST_P(OneShotTest, GetsByPatternKeepingDateAndTimeAndTellsEachFileOnAPipe) {
    Ran r = zanthir({"get", "C:/DOCS/*.TXT", "C:/DOCS/C.BIN", local_.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(local_.names(), (std::vector<std::string>{"A.TXT", "B.TXT", "C.BIN"}));
    EXPECT_EQ(local_.contents("A.TXT"), "first file\n");
    EXPECT_EQ(local_.contents("C.BIN"), big_content());
    EXPECT_EQ(test::modification_time(local_.host_path("B.TXT")), test::modification_time(remote_.host_path("DOCS/B.TXT")));
    EXPECT_EQ(r.err, "got C:/DOCS/A.TXT\ngot C:/DOCS/B.TXT\ngot C:/DOCS/C.BIN\n");
    // -q: nothing on standard error.
    r = zanthir({"get", "-q", "C:/DOCS/A.TXT", local_.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// On a terminal the transfer is a line redrawn as the bytes come, taken
// away before the file's own line.
TEST_P(OneShotTest, ProgressOnATerminal) {
    test::TerminalProcess term;
    test::TerminalOptions options;
    options.args = {"get", "C:/DOCS/C.BIN", local_.path(), "--com1", cable_.path_b()};
    options.stderr_on_terminal = true;
    ASSERT_EQ(term.start(ZANTHIR_BIN, options), 0) << term.error();
    auto pump_other = [&] {
        if (GetParam() == Other::kMenu) menu_.pump();
    };
    bool partway = false;
    term.wait_until(
        [&] {
            pump_other();
            const std::string line = term.text(0, 0, 80);
            partway = line.find("C.BIN") == 0 && line.find("/40000") != std::string::npos &&
                      line.find("[#") != std::string::npos && line.find("100%") == std::string::npos;
            return partway;
        },
        30s);
    EXPECT_TRUE(partway) << term.dump();
    EXPECT_TRUE(term.wait_until(
        [&] {
            pump_other();
            return term.text(0, 0, 18) == "got C:/DOCS/C.BIN ";
        },
        30s))
        << term.dump();
    ASSERT_TRUE(term.wait_for_exit(30s));
    EXPECT_EQ(term.exit_status(), 0);
    EXPECT_EQ(local_.contents("C.BIN"), big_content());
}

TEST_P(OneShotTest, MissingRemotePathIsStatusOneAndTheOthersStillCome) {
    Ran r = zanthir({"get", "C:/NONE.TXT", "C:/DOCS/A.TXT", local_.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("C:/NONE.TXT: no such file on the other machine"), std::string::npos) << r.err;
    EXPECT_EQ(local_.names(), (std::vector<std::string>{"A.TXT"}));
    r = zanthir({"rm", "C:/DOCS/NONE.*"});
    EXPECT_EQ(r.status, 1);
    r = zanthir({"ls", "C:/NODIR"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

TEST_P(OneShotTest, PutsLocalFilesIntoARemoteDirectory) {
    local_.file("one.txt", "one").file("Long name.text", "two");
    Ran r = zanthir({"put", local_.host_path("one.txt"), local_.host_path("Long name.text"), "C:/DOCS"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(remote_.contents("DOCS/ONE.TXT"), "one");
    EXPECT_EQ(remote_.contents("DOCS/LONGNA~1.TEX"), "two");
    r = zanthir({"put", local_.host_path("nothing"), "C:/DOCS"});
    EXPECT_EQ(r.status, 2);
}

// The other machine is a Zanthir: put and get go as checked requests after
// the probe (small files in a train, a large one by itself); with --plain
// as the plain ones, and no probe goes out.
TEST_P(OneShotTest, CheckedRequestsToAnotherZanthirAndPlainOnesWithPlain) {
    local_.file("one.txt", "one");
    const std::string large(70000, 'L');
    local_.file("large.bin", large);
    remote_.file("DOCS/HUGE.BIN", large);
    struct Run {
        std::vector<std::string> words;
        const char* request;  // hex
    };
    const test::DriveDir scratch;  // the trace, outside both drives
    const std::string trace = scratch.host_path("oneshot.trace");
    const std::vector<Run> runs = {
        {{"put", local_.host_path("one.txt"), "C:/DOCS"}, "1B3F6B"},
        {{"put", local_.host_path("large.bin"), "C:/DOCS"}, "1B3F68"},
        {{"get", "C:/DOCS/A.TXT", local_.path()}, "1B3F6C"},
        {{"get", "C:/DOCS/HUGE.BIN", local_.path()}, "1B3F48"},
        {{"put", "--plain", local_.host_path("one.txt"), "C:/DOCS"}, "1B3F67"},
        {{"get", "--plain", "C:/DOCS/A.TXT", local_.path()}, "1B3F47"},
    };
    for (const Run& run : runs) {
        std::remove(trace.c_str());
        std::vector<std::string> words = run.words;
        words.insert(words.end(), {"--trace", trace});
        const Ran r = zanthir(words);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string sent = test::traced_hex(trace);
        const bool plain = run.words[1] == "--plain";
        EXPECT_TRUE(test::holds_hex(sent, run.request)) << run.words[0] << (plain ? " --plain: " : ": ") << sent;
        EXPECT_EQ(test::holds_hex(sent, "1B3F5A"), !plain) << "the probe: " << sent;
    }
    EXPECT_EQ(remote_.contents("DOCS/ONE.TXT"), "one");
    EXPECT_EQ(remote_.contents("DOCS/LARGE.BIN"), large);
    EXPECT_EQ(local_.contents("A.TXT"), "first file\n");
    EXPECT_TRUE(local_.contents("HUGE.BIN") == large);
}

struct CommandCase {
    const char* name;
    std::vector<std::string> words;
    int status;
    const char* present;  // a remote path that must exist afterwards, or ""
    const char* absent;   // one that must not
};


TEST_P(OneShotTest, MakesRemovesAndErasesAsTheTableSays) {
    const std::vector<CommandCase> cases = {
        {"mkdir", {"mkdir", "C:/NEW"}, 0, "NEW", ""},
        {"mkdir_existing", {"mkdir", "C:/DOCS"}, 1, "DOCS", ""},
        {"rmdir", {"rmdir", "C:/EMPTY"}, 0, "", "EMPTY"},
        {"rmdir_not_empty", {"rmdir", "C:/DOCS"}, 1, "DOCS", ""},
        {"rm_pattern", {"rm", "C:/DOCS/*.TXT"}, 0, "DOCS/C.BIN", "DOCS/A.TXT"},
        {"rm_gone", {"rm", "C:/DOCS/A.TXT"}, 1, "DOCS/C.BIN", "DOCS/B.TXT"},
        {"not_a_remote_path", {"rm", "DOCS/C.BIN"}, 2, "DOCS/C.BIN", ""},
    };
    for (const CommandCase& c : cases) {
        const Ran r = zanthir(c.words);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        if (*c.present) {
            EXPECT_TRUE(remote_.exists(c.present)) << c.name;
        }
        if (*c.absent) {
            EXPECT_FALSE(remote_.exists(c.absent)) << c.name;
        }
    }
}

TEST_P(OneShotTest, TreeAndLocateOverTheWholeDrive) {
    Ran r = zanthir({"tree"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 4), "C:/\n");
    EXPECT_NE(r.out.find("\nC:/DOCS\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nC:/EMPTY\n"), std::string::npos) << r.out;
    r = zanthir({"tree", "--json", "C:"});
    EXPECT_NE(r.out.find("{\"path\":\"C:/DOCS\",\"level\":1}\n"), std::string::npos) << r.out;
    r = zanthir({"tree", "Q:"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not ready"), std::string::npos) << r.err;

    r = zanthir({"locate", "*.TXT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "C:/DOCS/A.TXT\nC:/DOCS/B.TXT\n");
    r = zanthir({"locate", "NONE.*", "C:"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

// The other machine gone in the middle of a file: given up (status 1),
// nothing of it left here.
TEST_P(OneShotTest, OtherMachineKilledMidCopyIsStatusOneAndNothingLeft) {
    remote_.file("DOCS/D.BIN", std::string(200000, 'd'));
    test::PlainProcess p;
    ASSERT_EQ(p.start(ZANTHIR_BIN, {"get", "C:/DOCS/D.BIN", local_.path(), "--com1", cable_.path_b(), "--timeout", "5"}), 0);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool receiving = false;
    while (!receiving && std::chrono::steady_clock::now() < deadline && !p.wait_for_exit(20ms)) {
        if (GetParam() == Other::kMenu) menu_.pump();
        for (const std::string& name : local_.names()) {
            if (test::read_host_file(local_.host_path(name)).size() > 20000) receiving = true;
        }
    }
    ASSERT_TRUE(receiving) << "no part of the file arrived";
    if (GetParam() == Other::kServe) serve_.signal(SIGKILL);
    else menu_.send_signal(SIGKILL);
    ASSERT_TRUE(p.wait_for_exit(60s));
    EXPECT_EQ(p.exit_status(), 1) << p.err();
    EXPECT_EQ(local_.names(), std::vector<std::string>{});
}

TEST_P(OneShotTest, QuitRemoteEndsTheOtherMachineWithStatusZero) {
    const Ran r = zanthir({"quit-remote"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(other_ended());
}

INSTANTIATE_TEST_SUITE_P(Against, OneShotTest, ::testing::Values(Other::kServe, Other::kMenu),
                         [](const auto& info) { return info.param == Other::kServe ? "serve" : "menu"; });

// No machine at the other end: every command gives up within its limit.
TEST(OneShotAlone, TheOtherMachineAbsentIsStatusThreeWithinTheLimit) {
    test::CableProcess cable;
    ASSERT_EQ(cable.start(), 0) << cable.error_text();
    test::DriveDir local;
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"ls", "C:/"}, {"get", "C:/A.TXT", local.path()}, {"mkdir", "C:/X"}, {"quit-remote"}}) {
        std::vector<std::string> args = words;
        args.insert(args.end(), {"--com1", cable.path_b(), "--timeout", "2"});
        test::PlainProcess p;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(p.start(ZANTHIR_BIN, args), 0);
        ASSERT_TRUE(p.wait_for_exit(30s)) << words[0];
        EXPECT_EQ(p.exit_status(), 3) << words[0] << ": " << p.err();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 15s) << words[0];
        EXPECT_NE(p.err().find("does not answer"), std::string::npos) << p.err();
    }
    EXPECT_EQ(local.names(), std::vector<std::string>{});
}

TEST(OneShotAlone, UsageErrorsAreStatusTwo) {
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"get", "C:/A.TXT"}, {"ls"}, {"mkdir", "C:/A", "C:/B"}, {"ls", "C:/", "--timeout", "0"},
             {"quit-remote", "--bogus"}, {"get", "C:/A.TXT", "/nonexistent/dir"}}) {
        test::PlainProcess p;
        ASSERT_EQ(p.start(ZANTHIR_BIN, words), 0);
        ASSERT_TRUE(p.wait_for_exit(10s));
        EXPECT_EQ(p.exit_status(), 2) << words[0] << ": " << p.err();
        EXPECT_NE(p.err(), "");
    }
}

}  // namespace
