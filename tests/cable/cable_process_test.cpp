// The cable as a command: its ready line, its links, its end on a signal,
// and its refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cable/cable_ends.h"
#include "support/cable_process.h"
#include "support/shell_command.h"

namespace {

namespace fs = std::filesystem;

// Looks at the link itself and at the start of its target, never at whether the target exists, so
// a dangling link into /dev/pts/ passes too.
bool is_link_to_pty(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return false;
    return fs::read_symlink(path, ec).string().rfind("/dev/pts/", 0) == 0;
}

// The parameter is the signal that ends the cable.
class CableStop : public ::testing::TestWithParam<int> {};

TEST_P(CableStop, ReadyLineThenLinksVanishAtTheSignal) {
    test::CableProcess cable;
    ASSERT_EQ(cable.start(), 0) << cable.error_text();
    EXPECT_EQ(cable.ready_line(), "ready " + cable.path_a() + " " + cable.path_b());
    EXPECT_TRUE(is_link_to_pty(cable.path_a()));
    EXPECT_TRUE(is_link_to_pty(cable.path_b()));
    // An end in use does not keep the links.
    const int a = cable_test::open_end(cable.path_a(), 19200);
    ASSERT_GE(a, 0);
    // End a is still open here: the cable must exit with status 0 even while a program holds its
    // terminal.
    EXPECT_EQ(cable.stop(GetParam()), 0);
    close(a);
    std::error_code ec;
    // symlink_status examines the link itself. A plain exists would follow it and report a
    // leftover link to a vanished terminal as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(cable.path_a(), ec)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(cable.path_b(), ec)));
    // Nothing was written at either end, so every count must be zero.
    EXPECT_EQ(cable.counters().a_to_b, 0) << cable.error_text();
    EXPECT_EQ(cable.counters().b_to_a, 0);
    EXPECT_EQ(cable.counters().garbled, 0);
    EXPECT_EQ(cable.counters().flipped, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, CableStop, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// A link left by a cable that was killed is taken over.
TEST(CableCommand, ReplacesAStaleLink) {
    test::CableProcess cable;
    ASSERT_EQ(cable.start(), 0) << cable.error_text();
    const std::string a = cable.path_a();
    cable.stop();
    // symlink fails if the path is taken, so this also shows that the first run removed its link.
    ASSERT_EQ(symlink("/dev/pts/999999", a.c_str()), 0);
    ASSERT_EQ(cable.start(), 0) << cable.error_text();
    EXPECT_TRUE(is_link_to_pty(a));
    // The stale target also begins with /dev/pts/, so the check above would pass on the old link;
    // only this one proves it was replaced.
    EXPECT_NE(fs::read_symlink(a).string(), "/dev/pts/999999");
}

// A command line the cable must refuse, and a piece of text its output must contain.
struct Refusal {
    std::vector<std::string> args;
    const char* reason;
};

class CableRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CableRefusal, ExitsWithStatusTwoAndMakesNoLink) {
    // mkdtemp writes the final name over the X's, so this must be a writable array, and the name
    // is copied only afterwards.
    char templ[] = "/tmp/zanthir-cable-refusal-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const std::string folder = templ;
    std::string output;
    // Status 2 stands for a bad command line; a file in the way of a link gives 1, as the last
    // test expects.
    EXPECT_EQ(test::run_cable_command(GetParam().args, folder, output), 2);
    EXPECT_NE(output.find(GetParam().reason), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(folder + "/a"));
    EXPECT_FALSE(fs::exists(folder + "/b"));
    fs::remove_all(folder);
}

// Covers too few, too many and equal paths, values that are missing, malformed or out of range,
// and an unknown option. The delay is given both as a separate word and after an equals sign.
INSTANTIATE_TEST_SUITE_P(
    Options, CableRefusal,
    ::testing::Values(Refusal{{"a"}, "two link paths"}, Refusal{{"a", "b", "c"}, "only two"},
                      Refusal{{"a", "a"}, "must differ"}, Refusal{{"a", "b", "--noise", "1.5"}, "--noise"},
                      Refusal{{"a", "b", "--noise"}, "--noise"}, Refusal{{"a", "b", "--seed", "-1"}, "--seed"},
                      Refusal{{"a", "b", "--delay", "x"}, "--delay"},
                      Refusal{{"a", "b", "--delay=60001"}, "--delay"}, Refusal{{"a", "b", "--fast"}, "unknown"}));

// A file that is not a link is never overwritten.
TEST(CableCommand, LeavesAnotherFileAtTheLinkPathAlone) {
    char templ[] = "/tmp/zanthir-cable-file-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const std::string folder = templ;
    { std::ofstream(folder + "/b") << "keep"; }
    std::string output;
    // The obstacle is at the second path, so a link already made at the first would show up in the
    // check on a below.
    EXPECT_EQ(test::run_cable_command({"a", "b"}, folder, output), 1);
    EXPECT_NE(output.find("not a link"), std::string::npos) << output;
    std::ifstream in(folder + "/b");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/a")));
    fs::remove_all(folder);
}

// --version prints the version, the same as zanthir's, and makes no link;
// --help and the manual page name the same stop signals, the ones the cable
// ends on (CableStop above).
TEST(CableCommand, VersionAndTheSignalsItsHelpAndPageName) {
    char templ[] = "/tmp/zanthir-cable-version-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const std::string scratch = templ;
    const test::ShellResult version = test::run_shell(test::shell_quoted(ZANTHIR_CABLE_BIN) + " --version", scratch);
    const test::ShellResult program = test::run_shell(test::shell_quoted(ZANTHIR_BIN) + " --version", scratch);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.err, "");
    ASSERT_EQ(program.out.rfind("zanthir ", 0), 0u) << program.out;
    EXPECT_EQ(version.out, "zanthir-cable " + program.out.substr(8));

    const test::ShellResult help = test::run_shell(test::shell_quoted(ZANTHIR_CABLE_BIN) + " --help", scratch);
    EXPECT_EQ(help.status, 0) << help.err;
    std::ifstream page_file(std::string(ZANTHIR_SOURCE_DIR) + "/man/zanthir-cable.1.in");
    const std::string page((std::istreambuf_iterator<char>(page_file)), std::istreambuf_iterator<char>());
    for (const char* name : {"SIGTERM", "SIGINT", "SIGHUP"}) {
        EXPECT_NE(help.out.find(name), std::string::npos) << name << " in\n" << help.out;
        EXPECT_NE(page.find(name), std::string::npos) << name;
    }
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    fs::remove_all(scratch);
}

}  // namespace
