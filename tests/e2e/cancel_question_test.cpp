// The cancel question on a real terminal, read through the terminal
// emulator: Esc over a running transfer's window asks it while the check
// keeps being asked; N gives back every cell of the screen as it was; Y
// makes the check say cancel, and keep saying it, until the next file.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/drive_dir.h"
#include "support/host_files.h"
#include "support/terminal_process.h"

namespace {

using namespace std::chrono_literals;
using test::Key;
using test::TerminalProcess;

const std::string kProgram = ZANTHIR_TEST_PROGRAM_DIR "/cancel_question_screen";
constexpr const char* kQuestion = "Cancel this transfer? (Y/N)";

struct Cell {
    uint32_t code_point;
    uint8_t attribute;
    bool operator==(const Cell&) const = default;
};

std::vector<Cell> grid(const TerminalProcess& t) {
    std::vector<Cell> cells;
    for (int r = 0; r < t.rows(); ++r) {
        for (int c = 0; c < t.columns(); ++c) cells.push_back({t.cell(r, c).code_point, t.cell(r, c).pc_attribute()});
    }
    return cells;
}

class CancelQuestionScreen : public ::testing::TestWithParam<bool> {
protected:
    void start() {
        test::TerminalOptions options;
        options.args = {result_path_};
        if (GetParam()) options.args.insert(options.args.begin(), "--mono");
        ASSERT_EQ(term_.start(kProgram, options), 0) << term_.error();
    }
    std::string results() { return test::read_host_file(result_path_); }
    bool results_say(const std::string& text) {
        return term_.wait_until([&] { return results().find(text) != std::string::npos; });
    }
    bool asking() const { return term_.text(10, 26, 27) == kQuestion; }

    test::DriveDir dir_;
    const std::string result_path_ = dir_.path() + "/result";
    TerminalProcess term_;
};

TEST_P(CancelQuestionScreen, AskedOverTheWindowNGivesItBackYCancelsUntilTheNextFile) {
    start();
    ASSERT_TRUE(term_.wait_for_text(9, 25, "File name:        FIRST.TXT")) << term_.dump();
    ASSERT_TRUE(term_.wait_for_text(13, 25, "Rem. has recd.    65536 bytes")) << term_.dump();
    ASSERT_TRUE(term_.wait_quiet(200ms));
    const std::vector<Cell> window = grid(term_);

    term_.send_key(Key::kEsc);
    ASSERT_TRUE(term_.wait_for_text(10, 26, kQuestion)) << term_.dump();
    EXPECT_TRUE(term_.find_text("Sending Data")) << "the window stands beneath";
    term_.send("x");
    term_.send_key(Key::kEnter);
    ASSERT_TRUE(term_.wait_quiet(300ms));
    EXPECT_TRUE(asking()) << "other keys are dropped\n" << term_.dump();
    term_.send("n");
    ASSERT_TRUE(term_.wait_until([&] { return !asking(); })) << term_.dump();
    ASSERT_TRUE(term_.wait_quiet(200ms));
    EXPECT_TRUE(grid(term_) == window) << term_.dump();
    EXPECT_EQ(results(), "began FIRST.TXT\ncheck 0\n") << "the check went on saying go on";

    term_.send_key(Key::kEsc);
    ASSERT_TRUE(term_.wait_for_text(10, 26, kQuestion)) << term_.dump();
    term_.send("y");
    ASSERT_TRUE(results_say("held FIRST.TXT\nbegan SECOND.TXT\ncheck 0\n")) << results();
    ASSERT_TRUE(term_.wait_for_text(9, 25, "File name:        SECOND.TXT")) << term_.dump();
    EXPECT_FALSE(asking());

    term_.send_key(Key::kEsc);
    ASSERT_TRUE(term_.wait_for_text(10, 26, kQuestion)) << term_.dump();
    term_.send("Y");
    ASSERT_TRUE(term_.wait_for_exit()) << term_.dump();
    EXPECT_EQ(term_.exit_status(), 0) << results();
    EXPECT_EQ(results(), "began FIRST.TXT\ncheck 0\ncheck 1\nheld FIRST.TXT\nbegan SECOND.TXT\ncheck 0\ncheck 1\nheld SECOND.TXT\n");
}

INSTANTIATE_TEST_SUITE_P(Screens, CancelQuestionScreen, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "monochrome" : "colour"); });

}  // namespace
