// cmake --install into a private prefix: the commands in bin/ run, and their
// manual pages in share/man/man1 render cleanly and name every option the
// commands' own --help lists.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // exit status, or -1 when the command did not exit
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/zanthir-install-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        prefix_ = root_ / "prefix";
        install_ = run(std::string(ZANTHIR_CMAKE_COMMAND) + " --install " + quoted(ZANTHIR_BUILD_DIR) +
                       " --prefix " + quoted(prefix_.string()));
    }

    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Runs a shell command with its output and errors caught apart.
    static Outcome run(const std::string& command) {
        const fs::path out = root_ / "out", err = root_ / "err";
        const std::string line = "(" + command + ") >" + quoted(out.string()) + " 2>" + quoted(err.string()) +
                                 " </dev/null";
        const int raw = std::system(line.c_str());
        Outcome result;
        if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
        result.out = slurp(out);
        result.err = slurp(err);
        return result;
    }

    // A page as a reader sees it: 80 columns, no hyphenation so that option
    // names stay whole.
    static Outcome render(const std::string& page, bool warnings) {
        return run(std::string("MANWIDTH=80 MANROFFOPT=-rHY=0 man -l ") + (warnings ? "--warnings " : "") +
                   quoted((prefix_ / "share/man/man1" / page).string()));
    }

    static fs::path root_;
    static fs::path prefix_;
    static Outcome install_;
};

fs::path Installed::root_;
fs::path Installed::prefix_;
Outcome Installed::install_;

// The long options a command's --help names.
std::set<std::string> help_options(const std::string& help) {
    std::set<std::string> names;
    auto name_char = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; };
    for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < help.size() && name_char(help[end])) ++end;
        if (end > at + 2) names.insert(help.substr(at, end - at));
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
    const Outcome version = run(quoted((prefix_ / "bin/zanthir").string()) + " --version");
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, "zanthir 1.0.0\n");
    const Outcome cable_help = run(quoted((prefix_ / "bin/zanthir-cable").string()) + " --help");
    EXPECT_EQ(cable_help.status, 0) << cable_help.err;
    EXPECT_NE(cable_help.out.find("usage: zanthir-cable"), std::string::npos);
}

struct Page {
    const char* file;
    const char* command;  // the installed command whose --help the page must cover
};

class InstalledPage : public Installed, public ::testing::WithParamInterface<Page> {};

TEST_P(InstalledPage, RendersWithoutWarnings) {
    ASSERT_EQ(install_.status, 0) << install_.out << install_.err;
    const Outcome page = render(GetParam().file, true);
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.err, "");
    EXPECT_NE(page.out.find("NAME"), std::string::npos);
    EXPECT_EQ(page.out.find("@PROJECT_VERSION@"), std::string::npos);
    EXPECT_NE(page.out.find("Zanthir 1.0.0"), std::string::npos);
}

TEST_P(InstalledPage, HasTheSectionsAUserLooksFor) {
    ASSERT_EQ(install_.status, 0) << install_.out << install_.err;
    const std::string text = render(GetParam().file, false).out;
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES"}) {
        EXPECT_NE(text.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
    }
}

TEST_P(InstalledPage, NamesEveryOptionOfTheHelp) {
    ASSERT_EQ(install_.status, 0) << install_.out << install_.err;
    const Outcome help = run(quoted((prefix_ / "bin" / GetParam().command).string()) + " --help");
    ASSERT_EQ(help.status, 0) << help.err;
    const std::set<std::string> options = help_options(help.out);
    ASSERT_FALSE(options.empty());
    const std::string text = render(GetParam().file, false).out;
    for (const std::string& option : options) EXPECT_NE(text.find(option), std::string::npos) << option;
}

INSTANTIATE_TEST_SUITE_P(Pages, InstalledPage,
                         ::testing::Values(Page{"zanthir.1", "zanthir"}, Page{"zanthir-cable.1", "zanthir-cable"}),
                         [](const ::testing::TestParamInfo<Page>& info) {
                             return std::string(info.param.command) == "zanthir" ? std::string("Program")
                                                                                 : std::string("Cable");
                         });

}  // namespace
