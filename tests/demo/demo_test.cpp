// The demo's pieces on a private tmux server (its socket under a temporary
// TMUX_TMPDIR, never the user's): the sample drives, two panes of exactly
// 80x25 without a status line, a quit machine offered again on Enter, and
// the end of the demo, cable and all, when both have quit. And the demo's
// refusal to start inside tmux unless asked.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/shell_command.h"
#include "support/terminal_process.h"

namespace {

namespace fs = std::filesystem;

using test::shell_quoted;

const std::string kScripts = std::string(ZANTHIR_SOURCE_DIR) + "/scripts";
const std::string kSocket = "zanthir-demo-test";

std::string make_temp_dir() {
    char pattern[] = "/tmp/zanthir-demo-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

// A client attached to the demo, whose terminal output is read while the
// test waits (a client nobody reads from would hold the server up).
test::TerminalProcess* g_client = nullptr;

// Polls until the condition holds; false when it never did in a generous
// while (a stuck demo fails the test rather than hanging it).
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 400; ++i) {
        if (g_client) g_client->pump();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// True when some process's command line mentions the text.
bool process_mentions(const std::string& text) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::ifstream in(entry.path() / "cmdline");
        std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (cmdline.find(text) != std::string::npos) return true;
    }
    return false;
}

struct Refusal {
    const char* name;
    const char* environment;
    const char* arguments;
    int status;
    const char* says;
};

class DemoRefusal : public ::testing::TestWithParam<Refusal> {};

// Refused before anything is installed, built or started.
TEST_P(DemoRefusal, ExplainsAndStartsNothing) {
    const std::string scratch = make_temp_dir();
    ASSERT_FALSE(scratch.empty());
    const test::ShellResult r = test::run_shell(
        std::string("env -u TMUX ") + GetParam().environment + " " + shell_quoted(kScripts + "/demo") + " " +
            GetParam().arguments,
        scratch);
    fs::remove_all(scratch);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Installing"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoRefusal,
    ::testing::Values(Refusal{"InsideTmux", "TMUX=/tmp/tmux-1/default,1,0", "", 1, "scripts/demo --nested"},
                      Refusal{"UnknownArgument", "", "--wide", 2, "unknown argument '--wide'"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

class DemoSession : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = make_temp_dir();
        ASSERT_FALSE(root_.empty());
        demo_ = root_ + "/demo";
        fs::create_directories(root_ + "/tmux");
        // Every tmux call of the test and of the scripts finds the private
        // server under the temporary directory.
        setenv("TMUX_TMPDIR", (root_ + "/tmux").c_str(), 1);
        unsetenv("TMUX");
    }

    void TearDown() override {
        g_client = nullptr;
        if (server_up()) tmux("kill-server");
        eventually([this] { return !process_mentions(root_); });
        std::error_code ec;
        fs::permissions(demo_ + "/left/READONLY.TXT", fs::perms::owner_write, fs::perm_options::add, ec);
        fs::permissions(demo_ + "/right/READONLY.TXT", fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
        unsetenv("TMUX_TMPDIR");
    }

    test::ShellResult sh(const std::string& command) { return test::run_shell(command, root_); }
    test::ShellResult tmux(const std::string& arguments) { return sh("tmux -L " + kSocket + " " + arguments); }
    bool server_up() { return tmux("has-session").status == 0; }
    std::string pane(int index) { return tmux("capture-pane -p -t zanthir-demo:machines." + std::to_string(index)).out; }
    bool pane_shows(int index, const std::string& text) { return pane(index).find(text) != std::string::npos; }
    void keys(int index, const std::string& names) {
        tmux("send-keys -t zanthir-demo:machines." + std::to_string(index) + " " + names);
    }

    void make_drives() {
        for (const char* side : {"left", "right"}) {
            const test::ShellResult r = sh(shell_quoted(kScripts + "/demo-parts/drive") + " " +
                                           shell_quoted(demo_ + "/" + side) + " " + side);
            ASSERT_EQ(r.status, 0) << r.err;
        }
    }

    // The session, side by side or one window each, with this build's
    // commands.
    std::string start(const std::string& layout = "side") {
        const std::string build = fs::path(ZANTHIR_BIN).parent_path().string();
        const test::ShellResult r = sh(shell_quoted(kScripts + "/demo-parts/start") + " " + shell_quoted(build) +
                                       " " + shell_quoted(demo_) + " " + kSocket + " " + layout);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    // Esc, then Y at the question: the machine in that pane quits.
    void quit(int index) {
        keys(index, "Escape");
        ASSERT_TRUE(eventually([&] { return pane_shows(index, "Exit to DOS"); })) << pane(index);
        keys(index, "y");
    }

    // A client attached to the demo on a terminal of the given size, as
    // scripts/demo attaches one.
    void attach(test::TerminalProcess& client, const std::string& target, int rows, int columns) {
        test::TerminalOptions options;
        options.args = {"-L", kSocket, "attach", "-t", target};
        options.rows = rows;
        options.columns = columns;
        ASSERT_EQ(client.start(tmux_path(), options), 0) << client.error();
        g_client = &client;
    }

    static std::string tmux_path() {
        for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
            if (access((std::string(dir) + "/tmux").c_str(), X_OK) == 0) return std::string(dir) + "/tmux";
        }
        return "tmux";
    }

    std::string root_;
    std::string demo_;
};

TEST_F(DemoSession, DrivesHoldFilesOfEveryKind) {
    make_drives();
    struct Expect {
        const char* path;
        uintmax_t size;
    };
    for (const char* side : {"left", "right"}) {
        const std::string d = demo_ + "/" + side;
        for (const Expect& e : {Expect{"EMPTY.DAT", 0}, Expect{"DOCS/MANUAL.TXT", 16384},
                                Expect{"GAMES/DATA.BIN", 204800}}) {
            EXPECT_EQ(fs::file_size(d + "/" + e.path), e.size) << side << " " << e.path;
        }
        EXPECT_TRUE(fs::is_directory(d + "/GAMES/SAVES"));
        EXPECT_TRUE(fs::is_directory(d + "/DOCS/OLD"));
        EXPECT_TRUE(fs::is_directory(d + "/WORK"));
        EXPECT_TRUE(fs::exists(d + "/Letter to a friend.txt"));
        const fs::perms mode = fs::status(d + "/READONLY.TXT").permissions();
        EXPECT_EQ(mode & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
                  fs::perms::none);
        EXPECT_NE(mode & fs::perms::owner_read, fs::perms::none);
        int text_files = 0;
        for (const auto& entry : fs::directory_iterator(d))
            text_files += entry.path().extension() == ".TXT" ? 1 : 0;
        EXPECT_GE(text_files, 4) << side;
    }
    // A second run keeps what the user changed and brings back what was erased.
    std::ofstream(demo_ + "/left/NOTES.TXT") << "changed";
    fs::remove(demo_ + "/left/EMPTY.DAT");
    make_drives();
    std::ifstream notes(demo_ + "/left/NOTES.TXT");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), std::istreambuf_iterator<char>()), "changed");
    EXPECT_TRUE(fs::exists(demo_ + "/left/EMPTY.DAT"));
}

TEST_F(DemoSession, TwoPanesOfEightyByTwentyFiveWithoutStatusLine) {
    make_drives();
    EXPECT_EQ(start(), "zanthir-demo:machines\n");
    EXPECT_EQ(tmux("show-options -gv status").out, "off\n");
    EXPECT_EQ(tmux("display-message -p -t zanthir-demo:machines '#{window_width}x#{window_height}'").out,
              "161x25\n");
    EXPECT_EQ(tmux("list-panes -t zanthir-demo:machines -F '#{pane_width}x#{pane_height}'").out,
              "80x25\n80x25\n");
    for (int index : {0, 1}) {
        EXPECT_TRUE(eventually([&] { return pane_shows(index, "Main Menu"); })) << pane(index);
    }
}

// In a terminal smaller than 161x25 each machine has a window of its own,
// of exactly 80x25 whatever the terminal's size.
TEST_F(DemoSession, OneWindowOfEightyByTwentyFiveEachInASmallerTerminal) {
    make_drives();
    EXPECT_EQ(start("windows"), "zanthir-demo:left\n");
    test::TerminalProcess client;
    attach(client, "zanthir-demo:left", 30, 100);
    for (const char* window : {"left", "right"}) {
        const std::string target = std::string("zanthir-demo:") + window;
        ASSERT_TRUE(eventually([&] {
            return tmux("capture-pane -p -t " + target).out.find("Main Menu") != std::string::npos;
        })) << window;
        EXPECT_EQ(tmux("display-message -p -t " + target + " '#{window_width}x#{window_height}'").out, "80x25\n")
            << window;
    }
}

TEST_F(DemoSession, AQuitMachineStartsAgainAndTheDemoEndsWhenBothHaveQuit) {
    make_drives();
    start();
    for (int index : {0, 1}) ASSERT_TRUE(eventually([&] { return pane_shows(index, "Main Menu"); })) << pane(index);
    // Attached as scripts/demo attaches: at the end the client leaves as a
    // normal end does, with status 0.
    test::TerminalProcess client;
    attach(client, "zanthir-demo:machines", 25, 161);

    quit(0);
    ASSERT_TRUE(eventually([&] { return pane_shows(0, "The left machine has quit."); })) << pane(0);
    EXPECT_TRUE(pane_shows(0, "Press Enter to start it again."));
    keys(0, "Enter");
    ASSERT_TRUE(eventually([&] { return pane_shows(0, "Main Menu"); })) << pane(0);

    quit(1);
    ASSERT_TRUE(eventually([&] { return pane_shows(1, "The right machine has quit."); })) << pane(1);
    EXPECT_TRUE(server_up());
    quit(0);
    ASSERT_TRUE(client.wait_for_exit()) << client.dump();
    EXPECT_EQ(client.exit_status(), 0);
    EXPECT_FALSE(client.find_text("[server exited]")) << client.dump();
    EXPECT_TRUE(eventually([&] { return !server_up(); }));
    // Nothing left running: no machine, no cable (its links gone with it).
    EXPECT_TRUE(eventually([&] { return !process_mentions(root_); }));
    std::error_code ec;
    EXPECT_FALSE(fs::exists(fs::symlink_status(demo_ + "/com-left", ec)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(demo_ + "/com-right", ec)));
    std::ifstream log(demo_ + "/cable.log");
    std::string counters;
    std::getline(log, counters);
    EXPECT_EQ(counters.rfind("zanthir-cable: a_to_b=", 0), 0u) << counters;
    // Nothing of the run is left beside the drives, the printers and the log.
    EXPECT_FALSE(fs::exists(demo_ + "/run"));
}

}  // namespace
