// The include edges of the source tree hold the floors of README's layout:
// every include of every source and header under src/ and tools/ is
// checked, and each edge that is not allowed is named with its file and
// line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "include_rules.h"

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string path;  // from the top of the repository
    int line;
    std::string header;
    bool angled;
};

bool is_source(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".cpp" || ext == ".h";
}

// The header of an include line, and whether it is angled; false for any
// other line.
bool parse_include(const std::string& text, std::string* header, bool* angled) {
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos || text[at] != '#') return false;
    at = text.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || text.compare(at, 7, "include") != 0) return false;
    at = text.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (text[at] != '<' && text[at] != '"')) return false;
    *angled = text[at] == '<';
    const size_t end = text.find(*angled ? '>' : '"', at + 1);
    if (end == std::string::npos) return false;
    *header = text.substr(at + 1, end - at - 1);
    return true;
}

std::vector<Include> includes_under(const fs::path& top, const std::string& folder) {
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
        if (!entry.is_regular_file() || !is_source(entry.path())) continue;
        const std::string path = fs::relative(entry.path(), top).generic_string();
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::string header;
            bool angled = false;
            if (parse_include(text, &header, &angled)) found.push_back({path, line, header, angled});
        }
    }
    return found;
}

TEST(Includes, EveryEdgeUnderSrcAndToolsIsAllowed) {
    const fs::path top = ZANTHIR_SOURCE_DIR;
    std::vector<Include> all = includes_under(top, "src");
    const std::vector<Include> tools = includes_under(top, "tools");
    all.insert(all.end(), tools.begin(), tools.end());
    ASSERT_GT(all.size(), 100u) << "the tree was not found at " << top;

    std::string refused;
    for (const Include& inc : all) {
        const std::string why = house::include_refusal(inc.path, inc.header, inc.angled);
        if (!why.empty()) refused += inc.path + ":" + std::to_string(inc.line) + ": " + why + "\n";
    }
    EXPECT_EQ(refused, "");
}

// The exchanges (protocol/ and link/) serve every front end: they report
// through link/exchange_report.h and return their outcomes, and include
// nothing of the menu's front end or the screen.
TEST(Includes, TheExchangesIncludeNoFrontEndAndNoScreen) {
    const fs::path top = ZANTHIR_SOURCE_DIR;
    std::vector<Include> all = includes_under(top, "src/protocol");
    const std::vector<Include> link = includes_under(top, "src/link");
    all.insert(all.end(), link.begin(), link.end());
    ASSERT_GT(all.size(), 50u) << "the tree was not found at " << top;

    std::string found;
    for (const Include& inc : all) {
        for (const char* folder : {"screen/", "files/", "commands/", "frame/"}) {
            if (!inc.angled && inc.header.rfind(folder, 0) == 0) {
                found += inc.path + ":" + std::to_string(inc.line) + ": " + inc.header + "\n";
            }
        }
    }
    EXPECT_EQ(found, "");
}

struct RuleCase {
    const char* path;
    const char* header;
    bool angled;
    bool allowed;
};

class IncludeRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(IncludeRule, AllowsOnlyTheFloorsOfTheLayout) {
    const RuleCase& c = GetParam();
    const std::string why = house::include_refusal(c.path, c.header, c.angled);
    EXPECT_EQ(why.empty(), c.allowed) << c.path << " -> " << c.header << ": " << why;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, IncludeRule,
    ::testing::Values(
        // Down the floors, and within a floor.
        RuleCase{"src/frame/program.cpp", "commands/main_menu.h", false, true},
        RuleCase{"src/frame/program.cpp", "screen/text.h", false, true},
        RuleCase{"src/commands/quit.cpp", "files/tree.h", false, true},
        RuleCase{"src/files/tree.cpp", "protocol/link_commands.h", false, true},
        RuleCase{"src/protocol/put_file.cpp", "link/uart_driver.h", false, true},
        RuleCase{"src/link/uart_driver.cpp", "link/receive_queue.h", false, true},
        RuleCase{"src/screen/text.cpp", "pc/pc.h", false, true},
        // The command-line front end stands above the full-screen one's
        // frame, whose start-up and settings it shares.
        RuleCase{"src/cli/serve.cpp", "frame/program.h", false, true},
        RuleCase{"src/cli/serve.cpp", "protocol/request_server.h", false, true},
        RuleCase{"src/cli/serve.cpp", "host/options.h", false, false},
        RuleCase{"src/cli/request_log.cpp", "ctime", true, true},
        RuleCase{"src/protocol/request_report.cpp", "cli/request_log.h", false, false},
        RuleCase{"src/frame/program.cpp", "cli/serve.h", false, false},
        RuleCase{"src/protocol/stream_receive.cpp", "printer/printer.h", false, true},
        RuleCase{"src/commands/print_remote.cpp", "printer/printer.h", false, true},
        RuleCase{"src/commands/exchange_screens.cpp", "screen/dialogs.h", false, true},
        RuleCase{"src/printer/printer.cpp", "pc/pc.h", false, true},
        // Up the floors: each lower folder declares a hook instead.
        RuleCase{"src/link/uart_driver.cpp", "frame/program.h", false, false},
        RuleCase{"src/link/block_send.cpp", "protocol/link_commands.h", false, false},
        RuleCase{"src/screen/sounds.cpp", "frame/settings.h", false, false},
        RuleCase{"src/protocol/serve_copy_print.cpp", "commands/quit.h", false, false},
        RuleCase{"src/protocol/request_server.cpp", "files/tree.h", false, false},
        RuleCase{"src/commands/dispatcher.cpp", "frame/program.h", false, false},
        RuleCase{"src/files/tree.cpp", "commands/main_menu.h", false, false},
        // The exchanges never draw: the screen stands beside them.
        RuleCase{"src/protocol/fetch_file.cpp", "screen/dialogs.h", false, false},
        RuleCase{"src/protocol/busy_window.cpp", "screen/levels.h", false, false},
        RuleCase{"src/link/running_total.cpp", "screen/text.h", false, false},
        RuleCase{"src/screen/text.cpp", "link/link_bytes.h", false, false},
        RuleCase{"src/screen/text.cpp", "printer/printer.h", false, false},
        RuleCase{"src/printer/printer.cpp", "screen/text.h", false, false},
        RuleCase{"src/link/uart_driver.cpp", "printer/printer.h", false, false},
        // The program sees pc/pc.h alone, no host, no system header.
        RuleCase{"src/screen/read_name.cpp", "pc/keys.h", false, false},
        RuleCase{"src/frame/program.cpp", "host/drives.h", false, false},
        RuleCase{"src/link/pacing.cpp", "cstdint", true, true},
        RuleCase{"src/link/pacing.cpp", "unistd.h", true, false},
        RuleCase{"src/screen/text.cpp", "stdint.h", true, false},
        // The virtual PC: itself and the standard library.
        RuleCase{"src/pc/machine.cpp", "pc/uart.h", false, true},
        RuleCase{"src/pc/machine.cpp", "frame/program.h", false, false},
        RuleCase{"src/pc/machine.cpp", "host/clock.h", false, false},
        RuleCase{"src/pc/dos.cpp", "sys/stat.h", true, false},
        // The backends: Linux, pc and the cable's read-count encoding; the
        // program only through the composition root.
        RuleCase{"src/host/drives.cpp", "sys/stat.h", true, true},
        RuleCase{"src/host/drives.cpp", "pc/dos.h", false, true},
        RuleCase{"src/host/cable_end_line.cpp", "cable_read_count/window_size.h", false, true},
        RuleCase{"src/host/drives.cpp", "frame/program.h", false, false},
        RuleCase{"src/host/main.cpp", "frame/program.h", false, true},
        // The cable: itself and the encoding it shares with the host.
        RuleCase{"tools/cable/relay.cpp", "pty_link.h", false, true},
        RuleCase{"tools/cable/read_count.cpp", "cable_read_count/window_size.h", false, true},
        RuleCase{"tools/cable/relay.cpp", "host/serial_line.h", false, false},
        RuleCase{"tools/cable/relay.cpp", "pc/pc.h", false, false},
        // The encoding itself: itself and the standard library.
        RuleCase{"src/cable_read_count/window_size.h", "cstdint", true, true},
        RuleCase{"src/cable_read_count/window_size.h", "sys/ioctl.h", true, false},
        RuleCase{"src/cable_read_count/window_size.h", "pc/pc.h", false, false}));

TEST(IncludeFolders, FolderOfAPathAndOfAnInclude) {
    EXPECT_EQ(house::folder_of("src/frame/program.cpp"), "frame");
    EXPECT_EQ(house::folder_of("tools/cable/main.cpp"), "tools/cable");
    EXPECT_EQ(house::folder_of("tests/frame/x.cpp"), "");
    EXPECT_EQ(house::included_folder("link", "screen/text.h"), "screen");
    EXPECT_EQ(house::included_folder("tools/cable", "noise.h"), "tools/cable");
}

}  // namespace
