// cmake --install into a private prefix: the commands in bin/ run, and their
// manual pages in share/man/man1 render cleanly and name every option the
// commands' own --help lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/shell_command.h"

namespace {

namespace fs = std::filesystem;

using test::shell_quoted;

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/zanthir-install-XXXXXX";
        // mkdtemp() writes the chosen name over the X's, so the pattern has to be a writable
        // array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        prefix_ = root_ / "prefix";
        // run() passes root_ along, so root_ must be assigned before this first command.
        install_ = run(std::string(ZANTHIR_CMAKE_COMMAND) + " --install " + shell_quoted(ZANTHIR_BUILD_DIR) +
                       " --prefix " + shell_quoted(prefix_.string()));
    }

    static void TearDownTestSuite() {
        // The error_code overload reports a failed removal without throwing, so cleanup can't fail
        // the suite.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    static test::ShellResult run(const std::string& command) { return test::run_shell(command, root_); }

    // A page as a reader sees it: 80 columns, no hyphenation so that option
    // names stay whole.
    static test::ShellResult render(const std::string& page, bool warnings) {
        // -l makes man read the given file, so the page needs no place in the manual search path.
        // With --warnings, formatting complaints go to stderr, where the test looks for them.
        return run(std::string("MANWIDTH=80 MANROFFOPT=-rHY=0 man -l ") + (warnings ? "--warnings " : "") +
                   shell_quoted((prefix_ / "share/man/man1" / page).string()));
    }

    static fs::path root_;
    static fs::path prefix_;
    static test::ShellResult install_;
};

fs::path Installed::root_;
fs::path Installed::prefix_;
test::ShellResult Installed::install_;

// The long options a command's --help names.
std::set<std::string> help_options(const std::string& help) {
    std::set<std::string> names;
    auto name_char = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; };
    // Each name runs from "--" to the first character that is no lower-case letter, digit or
    // hyphen: "--name=VALUE" gives "--name". A bare "--" gives nothing.
    for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < help.size() && name_char(help[end])) ++end;
        if (end > at + 2) names.insert(help.substr(at, end - at));
        // The loop step adds 2, so the search resumes exactly at end. For "--help, --version" end
        // is 6, at becomes 4, and the next search starts at 6, past the hyphens already taken.
        at = end - 2;
    }
    return names;
}

TEST_F(Installed, PutsBothCommandsInBin) {
    ASSERT_EQ(install_.status, 0) << install_.out << install_.err;
    for (const char* name : {"zanthir", "zanthir-cable"}) {
        const fs::path command = prefix_ / "bin" / name;
        EXPECT_EQ(access(command.c_str(), X_OK), 0) << command;
    }
    const test::ShellResult version = run(shell_quoted((prefix_ / "bin/zanthir").string()) + " --version");
    EXPECT_EQ(version.status, 0) << version.err;
    // Matching at position 0 also proves the output is not empty, which back() below requires.
    ASSERT_EQ(version.out.rfind("zanthir ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
    const test::ShellResult cable_help = run(shell_quoted((prefix_ / "bin/zanthir-cable").string()) + " --help");
    EXPECT_EQ(cable_help.status, 0) << cable_help.err;
    EXPECT_NE(cable_help.out.find("usage: zanthir-cable"), std::string::npos);
}

struct Page {
    const char* file;
    const char* command;  // the installed command whose --help the page must cover
};

// GoogleTest runs the inherited suite setup again for this suite, so the pages come from an
// install of their own, and the shared static members are overwritten.
class InstalledPage : public Installed, public ::testing::WithParamInterface<Page> {};

TEST_P(InstalledPage, RendersWithoutWarnings) {
    ASSERT_EQ(install_.status, 0) << install_.out << install_.err;
    const test::ShellResult page = render(GetParam().file, true);
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.err, "");
    EXPECT_NE(page.out.find("NAME"), std::string::npos);
    // A CMake placeholder left in the page would mean the version was not filled in when the page
    // was generated.
    EXPECT_EQ(page.out.find("@PROJECT_VERSION@"), std::string::npos);
    // The footer carries the version the command reports.
    std::string version = run(shell_quoted((prefix_ / "bin/zanthir").string()) + " --version").out;
    version = version.substr(0, version.find('\n'));
    ASSERT_FALSE(version.empty());
    // The command prints its name in lower case and the page is expected to carry it capitalised,
    // so only the first letter changes before the search. The assertion above keeps this index
    // valid.
    version[0] = 'Z';
    EXPECT_NE(page.out.find(version), std::string::npos) << version;
}

TEST_P(InstalledPage, HasTheSectionsAUserLooksFor) {
    ASSERT_EQ(install_.status, 0) << install_.out << install_.err;
    const std::string text = render(GetParam().file, false).out;
    // The newlines on both sides demand a line holding the heading alone, so an indented heading
    // or the same word in running text does not count.
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES"}) {
        EXPECT_NE(text.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
    }
}

TEST_P(InstalledPage, NamesEveryOptionOfTheHelp) {
    ASSERT_EQ(install_.status, 0) << install_.out << install_.err;
    const test::ShellResult help = run(shell_quoted((prefix_ / "bin" / GetParam().command).string()) + " --help");
    ASSERT_EQ(help.status, 0) << help.err;
    const std::set<std::string> options = help_options(help.out);
    // With no options found, the loop below would pass without checking anything.
    ASSERT_FALSE(options.empty());
    const std::string text = render(GetParam().file, false).out;
    for (const std::string& option : options) EXPECT_NE(text.find(option), std::string::npos) << option;
}

INSTANTIATE_TEST_SUITE_P(Pages, InstalledPage,
                         ::testing::Values(Page{"zanthir.1", "zanthir"}, Page{"zanthir-cable.1", "zanthir-cable"}),
                         [](const ::testing::TestParamInfo<Page>& info) {
                             // GoogleTest allows no hyphen in a test name, so the command's own
                             // name can't serve as the suffix.
                             return std::string(info.param.command) == "zanthir" ? std::string("Program")
                                                                                 : std::string("Cable");
                         });

}  // namespace
